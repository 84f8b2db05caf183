/*
 * Turns each call into one line of text, a keyword and then any arguments separated by spaces, and
 * appends it to a single list. A test compares that list to check both the order and the arguments
 * of the calls.
 */
#pragma once
// An exercise player that only writes down what it was asked to do.
#include <string>
#include <vector>

#include "objects/exercise_player.h"

namespace kinetra::testing {

// Records what the box asks of the player.
struct RecordingPlayer : kinetra::ExercisePlayer {
    // The path is only noted, not opened, so the file need not exist.
    void LoadMidiFile(const std::string& path) override { calls.push_back("midi " + path); }
    void LoadExamples(const std::string& path) override { calls.push_back("examples " + path); }
    void SetTempo(std::int32_t tempo) override {
        calls.push_back("tempo " + std::to_string(tempo));
    }
    void PlayMediaSegment(std::int32_t bar, std::int32_t first, std::int32_t end,
                          std::int32_t beats) override {
        calls.push_back("segment " + std::to_string(bar) + " " + std::to_string(first) + " " +
                        std::to_string(end) + " " + std::to_string(beats));
    }
    void PlayExample(std::int32_t example, std::int32_t first, std::int32_t lastOffset,
                     std::int32_t keyBase) override {
        // Arguments keep their order and sign, as in "example 2 0 -1 60".
        calls.push_back("example " + std::to_string(example) + " " + std::to_string(first) + " " +
                        std::to_string(lastOffset) + " " + std::to_string(keyBase));
    }
    void Beep() override { calls.push_back("beep"); }
    // Grows over the player's whole life; a test that checks step by step has to clear it itself.
    std::vector<std::string> calls;
};

}  // namespace kinetra::testing
