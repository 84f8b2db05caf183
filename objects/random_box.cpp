/*
 * Reads a list of exercises from an RDI file, then draws entries from it at random and judges the
 * answers. A settings line fixes the mode, which decides how the entry lines after it are read and
 * whether PickPicture or NextExample can present one. In the MIDI modes Pending ties the calls
 * together: NextExample sets it, replays need it, and a right answer clears it so that the next
 * example may be drawn. Presentations, replays and answers are reported to the player's practice
 * events.
 */
#include "objects/random_box.h"

#include "platform/files/file_layer.h"
#include "script/attributes.h"
#include "script/checked_math.h"
#include "script/random_source.h"
#include "script/row_reader.h"
#include "script/run_walk.h"
#include "script/small_functions.h"

namespace kinetra {
namespace {

// The key an example file's notes are written around; the box moves it to its lowest key.
constexpr std::int32_t kExampleBaseKey = 60;

}  // namespace

TRandomDataObject::TRandomDataObject(int x, int y, int width, int height, const std::string& name,
                                     int id, ExercisePlayer& player)
    : TMainObject(x, y, width, height, name, id), player_(player) {
    Kind = ElementKind::RandomExerciseBox;
}

std::unique_ptr<TRandomDataObject> TRandomDataObject::CreateFromFile(int x, int y, int width,
                                                                     int height,
                                                                     const std::string& name,
                                                                     const std::string& dir, int id,
                                                                     ExercisePlayer& player) {
    std::unique_ptr<TRandomDataObject> box(
        new TRandomDataObject(x, y, width, height, name, id, player));
    const std::string path = RemoveFileExt(name) + ".RDI";
    // Without the file the box comes back with no entries and its mode still None.
    if (!FileExists(path)) return box;
    LineReader file(path, TextFile::ExerciseList);
    std::string line;
    int number = 0;
    while (file.ReadLine(line)) {
        // Skipped lines count too, so an entry's Line is its true place in the file.
        ++number;
        line = UpperCase(line);
        TrimLeadingBlanks(line);
        // The mode is the one set by the last settings line read, so the order of lines in the
        // file matters.
        const RdiRow* row = RdiLineOf(line, box->BoxMode);
        if (row == nullptr) continue;
        RowReader read(row->Reads, line);
        if (row->Line == RdiLine::Settings) {
            box->ReadSettings(line, dir);
        } else if (row->Line == RdiLine::PictureEntry) {
            auto& entry = box->Entries.Add(std::make_unique<TPictData>());
            entry.Line = number;
            entry.Answer = read.Int("ANSWER");
            entry.Picture = read.Int("PICTURE");
            entry.Page = read.Int("PAGE");
        } else {
            const bool midiFile = box->BoxMode == RandomBoxMode::MidiFile;
            auto& entry = box->Entries.Add(std::make_unique<TMidiData>());
            entry.Line = number;
            entry.EntryName = read.Str("NAME");
            entry.Answer = read.Int("ANSWER");
            entry.Locator = read.Int(midiFile ? "BAR" : "EXAMPLE");
            entry.StartAt = read.Int(midiFile ? "BEAT" : "START");
            entry.Length = read.Int(midiFile ? "NBEAT" : "NMSG");
            entry.EasyShift = read.Int(midiFile ? "NBEATFOREASY" : "NMSGFOREASY");
            // The span reaches from the normal start to the end of the easy variant: 4 beats with
            // an easy shift of 2 span 6.
            entry.Span = CheckedAdd(entry.Length, entry.EasyShift);
            if (midiFile) box->BlockBars = CheckedAdd(box->BlockBars, entry.Span);
        }
    }
    // Until here BlockBars holds a sum of beats. Spans of 6 and 10 beats with 4 beats to the bar
    // make a repetition block of 16 / 4 = 4 bars; a bar length of 0 or less gives 1 instead of a
    // division by zero.
    if (box->MidiMode()) box->BlockBars = box->BarOrKey <= 0 ? 1 : box->BlockBars / box->BarOrKey;
    return box;
}

void TRandomDataObject::ReadSettings(std::string& line, const std::string& dir) {
    const AttributeRule& typeRule = RdiTypeAttribute();
    const std::string type =
        ReadStrAttr(std::string(typeRule.Key), line, std::string(typeRule.Default));
    // "MI" has to be tested before "M", which it also starts with.
    if (type.starts_with("MI"))
        BoxMode = RandomBoxMode::MidiFile;
    else if (type.starts_with("M"))
        BoxMode = RandomBoxMode::Examples;
    else
        BoxMode = RandomBoxMode::Pictures;
    if (!MidiMode()) return;
    // The row depends on the mode just set, as the two MIDI modes name their last attribute
    // differently.
    RowReader read(RowOf(RdiLine::Settings, BoxMode).Reads, line);
    SourceFile = read.Str("FILE");
    RepeatCount = read.Int("NREPEAT");
    BoxTempo = read.Int("TEMPO");
    const bool midiFile = BoxMode == RandomBoxMode::MidiFile;
    BarOrKey = read.Int(midiFile ? "BARLENGTH" : "LOWESTKEY");
    const std::string source = dir + "\\" + SourceFile;
    if (midiFile)
        player_.LoadMidiFile(source);
    else
        player_.LoadExamples(source);
    player_.SetTempo(BoxTempo);
}

std::int32_t TRandomDataObject::PickPicture() {
    // Cleared first, so that after a failed pick CheckAnswer has no old picture to judge against.
    CurrentPicture = nullptr;
    const int i = PickEntry(BoxMode, Entries.Count());
    if (i == kNoEntry) return kPageWithoutPicture;
    CurrentPicture = dynamic_cast<TPictData*>(Entries.Items(i));
    if (CurrentPicture == nullptr) return kPageWithoutPicture;
    ReportPresented(*CurrentPicture, CurrentPicture->Answer, "");
    return CurrentPicture->Page;
}

void TRandomDataObject::NextExample() {
    // An example stays open until it is answered rightly; asking for another one before that only
    // beeps.
    if (Pending) {
        player_.Beep();
        return;
    }
    CurrentExample = nullptr;
    if (!MidiMode()) return;
    const int i = Random(Entries.Count());
    // The repetition is kept for the replays of this example. It selects a later block of bars in
    // MIDI-file mode and raises the key in example-file mode.
    RepeatIndex = Random(RepeatCount);
    if (i >= Entries.Count()) return;
    CurrentExample = dynamic_cast<TMidiData*>(Entries.Items(i));
    if (CurrentExample == nullptr) return;
    // The first hearing always plays from the first repetition block.
    Play(CheckedSub(CurrentExample->Locator, 1), 0);
    // Set only once Play has returned, so an example that fails to play does not block the next
    // one.
    Pending = true;
    ReportPresented(*CurrentExample, CurrentExample->Answer, CurrentExample->EntryName);
}

ExerciseRef TRandomDataObject::Ref(const TRandomEntry& entry) const {
    return ExerciseRef{ID, Name, entry.Line};
}

void TRandomDataObject::ReportPresented(const TRandomEntry& entry, std::int32_t answer,
                                        const std::string& entryName) const {
    PresentedExercise presented;
    presented.Exercise = Ref(entry);
    presented.EntryName = entryName;
    presented.Answer = answer;
    presented.Pictures = BoxMode == RandomBoxMode::Pictures;
    // A lowest key of 55 and a repetition of 3 give a transposition of 55 + 3 - 60 = -2 semitones.
    if (MidiMode()) presented.Repetition = RepeatIndex;
    // Key 60 of the example file sounds as the lowest key plus the repetition.
    if (BoxMode == RandomBoxMode::Examples)
        presented.Transposition = CheckedSub(CheckedAdd(BarOrKey, RepeatIndex), kExampleBaseKey);
    player_.Practice().ExercisePresented(presented);
}

// Beeps when no example is open, but refuses silently in a mode without sound.
bool TRandomDataObject::ReadyToReplay() {
    if (!MidiMode()) return false;
    if (!Pending) {
        player_.Beep();
        return false;
    }
    return CurrentExample != nullptr;
}

// Plays the current entry. In MIDI-file mode bar is the bar to start in; startOffset moves
// the start from the entry's own beat or event (the easy variant).
void TRandomDataObject::Play(std::int32_t bar, std::int32_t startOffset) const {
    // The callers make sure that CurrentExample is set; it is not checked here.
    const TMidiData& e = *CurrentExample;
    // Positions in the file count from 1: StartAt 3 becomes 2, and an easy shift of 2 makes it 4.
    const std::int32_t first = CheckedAdd(CheckedSub(e.StartAt, 1), startOffset);
    if (BoxMode == RandomBoxMode::MidiFile) {
        // The easy shift moves the end along with the start, so both variants play the same number
        // of beats.
        player_.PlayMediaSegment(bar, first, CheckedAdd(first, e.Length), e.Span);
    } else {
        // The bar is not used here, since the repetition is heard through the key.
        player_.PlayExample(CheckedSub(e.Locator, 1), first, CheckedSub(e.Length, 1),
                            CheckedAdd(BarOrKey, RepeatIndex));
    }
}

std::int32_t TRandomDataObject::RepeatBar() const {
    // Locator 3, blocks of 4 bars and repetition 2 give bar 2 + 4 * 2 = 10, counted from 0.
    return CheckedAdd(CheckedSub(CurrentExample->Locator, 1), CheckedMul(BlockBars, RepeatIndex));
}

void TRandomDataObject::PlayAgain() {
    if (!ReadyToReplay()) return;
    Play(RepeatBar(), 0);
    player_.Practice().ExampleReplayed(Ref(*CurrentExample), false);
}

void TRandomDataObject::PlayEasy() {
    if (!ReadyToReplay()) return;
    Play(RepeatBar(), CurrentExample->EasyShift);
    player_.Practice().ExampleReplayed(Ref(*CurrentExample), true);
}

void TRandomDataObject::CheckAnswer(std::int32_t value) {
    // Both are cleared before any early return, so an answer that is not judged leaves no earlier
    // result standing.
    LastRight = 0;
    LastWrong = 0;
    if (BoxMode == RandomBoxMode::Pictures) {
        if (CurrentPicture == nullptr) return;
        (value == CurrentPicture->Answer ? LastRight : LastWrong) = 1;
        player_.Practice().AnswerChecked(Ref(*CurrentPicture), value, CurrentPicture->Answer);
        return;
    }
    // After a right answer further answers are neither judged nor reported; a wrong one keeps the
    // example open for replays and another try.
    if (!Pending || CurrentExample == nullptr) return;
    player_.Practice().AnswerChecked(Ref(*CurrentExample), value, CurrentExample->Answer);
    if (value == CurrentExample->Answer) {
        LastRight = 1;
        Pending = false;
    } else {
        LastWrong = 1;
    }
}

std::string TRandomDataObject::ResultText(const std::string& source) const {
    // "TRUE" in any case asks for the right answers, every other text for the wrong ones; the
    // result is "0" or "1" after CheckAnswer.
    return IntToText(UpperCase(source) == "TRUE" ? LastRight : LastWrong);
}

}  // namespace kinetra
