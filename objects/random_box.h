#pragma once
// TRandomDataObject: a list of exercises from an RDI file, one of them picked at random. In
// picture mode it chooses a page and a picture; in the two MIDI modes it plays a segment of a
// MIDI file or a range of an example, lets the student hear it again or in an easier
// variant, and checks the answer. It draws nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "objects/exercise_player.h"
#include "objects/main_object.h"
#include "script/language_codes.h"
#include "script/zub_list.h"

namespace kinetra {

// An entry of the box: a picture entry or a MIDI entry.
class TRandomEntry {
  public:
    virtual ~TRandomEntry() = default;
    // The line of the RDI file the entry was read from, counted from 1.
    int Line = 0;
};

class TPictData : public TRandomEntry {
  public:
    std::int32_t Page = 1;
    std::int32_t Picture = 1;
    std::int32_t Answer = 1;
};

// MIDI-file mode: Locator is the bar, StartAt the beat, Length the beats to play.
// Example-file mode: Locator is the example, StartAt the event, Length the events to play.
class TMidiData : public TRandomEntry {
  public:
    std::string EntryName;
    std::int32_t Answer = 1;
    std::int32_t Locator = 1;
    std::int32_t StartAt = 1;
    std::int32_t Length = 1;
    std::int32_t EasyShift = 1;
    std::int32_t Span = 2;
};

class TRandomDataObject : public TMainObject {
  public:
    // Reads the RDI file beside name (its extension replaced by .RDI); in the MIDI modes
    // loads the player with the file the RDI file names, relative to dir.
    static std::unique_ptr<TRandomDataObject> CreateFromFile(int x, int y, int width, int height,
                                                             const std::string& name,
                                                             const std::string& dir, int id,
                                                             ExercisePlayer& player);

    std::int32_t PickPicture();
    void NextExample();
    void PlayAgain();
    void PlayEasy();
    void CheckAnswer(std::int32_t value);
    std::string ResultText(const std::string& source) const;

    RandomBoxMode BoxMode = RandomBoxMode::None;
    // In file order. A second settings line changes the mode and keeps the entries read
    // before it, so the list may hold both kinds; an entry of the other kind is never used
    // as if it were of this one.
    TZubList<TRandomEntry> Entries;
    TPictData* CurrentPicture = nullptr;
    TMidiData* CurrentExample = nullptr;
    std::int32_t LastRight = 0;
    std::int32_t LastWrong = 0;
    std::string SourceFile;
    std::int32_t RepeatCount = 1;
    bool Pending = false;
    std::int32_t BoxTempo = 60;
    std::int32_t BarOrKey = 8;
    std::int32_t BlockBars = 0;
    std::int32_t RepeatIndex = 0;

  private:
    TRandomDataObject(int x, int y, int width, int height, const std::string& name, int id,
                      ExercisePlayer& player);
    void ReadSettings(std::string& line, const std::string& dir);
    void Play(std::int32_t bar, std::int32_t startOffset) const;
    bool ReadyToReplay();
    ExerciseRef Ref(const TRandomEntry& entry) const;
    void ReportPresented(const TRandomEntry& entry, std::int32_t answer,
                         const std::string& entryName) const;
    // The bar of the current entry in the repetition block drawn last.
    std::int32_t RepeatBar() const;
    bool MidiMode() const {
        return BoxMode == RandomBoxMode::MidiFile || BoxMode == RandomBoxMode::Examples;
    }

    ExercisePlayer& player_;
};

}  // namespace kinetra
