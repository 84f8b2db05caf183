// Reads arbitrary bytes as a random exercise box's RDI file, then picks, plays and checks.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/support/scratch_folder.h"
#include "objects/random_box.h"
#include "platform/error.h"

namespace {

// The box's calls are only counted: this fuzzes the reader and the box, not the player.
struct CountingPlayer : kinetra::ExercisePlayer {
    void LoadMidiFile(const std::string&) override { ++calls; }
    void LoadExamples(const std::string&) override { ++calls; }
    void SetTempo(std::int32_t) override { ++calls; }
    void PlayMediaSegment(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        ++calls;
    }
    void PlayExample(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++calls; }
    void Beep() override { ++calls; }
    long calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(kinetra::fuzzing::ScratchFolder() + "/box.rdi", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CountingPlayer player;
    std::unique_ptr<kinetra::TRandomDataObject> box;
    try {
        box = kinetra::TRandomDataObject::CreateFromFile(
            0, 0, 0, 0, kinetra::fuzzing::ScratchFolder() + "\\box.txt",
            kinetra::fuzzing::ScratchFolder(), 1, player);
    } catch (const kinetra::Error&) {
        return 0;
    }
    try {
        box->PickPicture();
        box->CheckAnswer(static_cast<std::int32_t>(size));
        box->NextExample();
        box->PlayAgain();
        box->PlayEasy();
        box->CheckAnswer(1);
        box->ResultText("true");
    } catch (const kinetra::Error&) {
        // Arithmetic on absurd entries raises the overflow error, as it should.
    }
    return 0;
}
