/*
 * Builds the record's lines as JSON text and appends them to the sink. An event method starts a
 * line with Begin, which puts the shared fields first, adds its own fields and passes it to Write,
 * which drops it outside a session or after a failed append. SessionStarted has to come first,
 * because it sets the lesson name and script folder that later lines are made from.
 * ExercisePresented leaves a tick count that AnswerChecked turns into the answering time.
 */
#include "app/practice_recorder.h"

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/language/user_language.h"

namespace kinetra {

// One JSON object, keys in the order they are added; strings arrive as UTF-8.
class PracticeRecorder::Line {
  public:
    Line& Text(const char* key, const std::string& value) {
        Key(key);
        text_ += '"';
        for (const char c : value) {
            // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a
            // control character without this cast.
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text_ += '\\';
                text_ += c;
            } else if (byte < 0x20) {
                constexpr std::string_view kHex = "0123456789abcdef";
                text_ += "\\u00";
                text_ += kHex[byte >> 4];
                text_ += kHex[byte & 0xF];
            } else {
                text_ += c;
            }
        }
        text_ += '"';
        return *this;
    }
    Line& Number(const char* key, long long value) {
        Key(key);
        text_ += std::to_string(value);
        return *this;
    }
    Line& Flag(const char* key, bool value) {
        Key(key);
        text_ += value ? "true" : "false";
        return *this;
    }
    // The closing brace is added to a copy, so text_ itself stays open for more fields.
    std::string Finished() const { return text_ + "}\n"; }

  private:
    // An empty text_ marks the first key. Keys go in unescaped, so they must be plain names.
    void Key(const char* key) {
        text_ += text_.empty() ? "{" : ",";
        text_ += '"';
        text_ += key;
        text_ += "\":";
    }
    std::string text_;
};

PracticeRecorder::Line PracticeRecorder::Begin(const char* event) const {
    Line line;
    line.Number("schema", kPracticeSchema)
        .Text("time", sink_.TimeOf(host_.TickCount()))
        .Text("user", sink_.LoginName())
        .Text("lesson", lesson_)
        .Text("event", event);
    return line;
}

// lost_ is not reset, so one failed append ends recording for this object's life, later sessions
// included. Exceptions other than Error pass through to the caller.
void PracticeRecorder::Write(const Line& line) {
    if (!started_ || lost_) return;
    try {
        sink_.Append(line.Finished());
    } catch (const Error& error) {
        // The lesson matters more than its record: say it once and go on without.
        lost_ = true;
        // The literal is split after \xDC because a hex escape swallows any hex digits that
        // follow, and "b" is one.
        host_.ShowError(
            Translated("Die \xDC"
                       "bungsaufzeichnung wird nicht weitergef\xFC"
                       "hrt: %1",
                       {error.what()}));
    }
}

// With the script in C:\L, C:\L\rdi\a.rdi becomes rdi/a.rdi, while a path outside that folder
// keeps only its file name. The prefix match is case-sensitive. Conversion to UTF-8 comes last, as
// scriptDir_ is Windows-1252 too.
std::string PracticeRecorder::RdiName(const std::string& rdiPath) const {
    const std::string prefix = scriptDir_ + "\\";
    std::string name = rdiPath;
    if (name.starts_with(prefix)) {
        name = name.substr(prefix.size());
    } else {
        const std::size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) name = name.substr(slash + 1);
    }
    for (char& c : name)
        if (c == '\\') c = '/';
    return Cp1252ToUtf8(name);
}

void PracticeRecorder::SessionStarted(const std::string& lessonName, const std::string& scriptDir,
                                      const std::string& scriptFile) {
    lesson_ = lessonName;
    scriptDir_ = scriptDir;
    sink_.Open(scriptDir);
    // Set only once Open has returned, and before the first Write, which would otherwise drop the
    // line.
    started_ = true;
    Write(Begin("session_start")
              .Text("script", Cp1252ToUtf8(scriptFile))
              .Text("program", sink_.ProgramVersion()));
}

void PracticeRecorder::SessionEnded() {
    if (!started_) return;
    // Must be written while started_ is still true.
    Write(Begin("session_end"));
    started_ = false;
}

void PracticeRecorder::PageShown(int screenSerial, int pageId) {
    Write(Begin("page").Number("screen", screenSerial).Number("page", pageId));
}

void PracticeRecorder::ExercisePresented(const PresentedExercise& exercise) {
    const ExerciseRef& ref = exercise.Exercise;
    // Presenting the same exercise again overwrites the time, so answers count from the latest
    // presentation. The key is the path as passed in, not its RdiName form.
    presentedAt_[{ref.BoxId, ref.RdiFile}] = host_.TickCount();
    Line line = Begin("presented");
    line.Number("box", ref.BoxId)
        .Text("rdi", RdiName(ref.RdiFile))
        .Number("line", ref.EntryLine)
        .Text("name", Cp1252ToUtf8(exercise.EntryName))
        .Text("mode", exercise.Pictures ? "pictures" : "midi")
        .Number("answer", exercise.Answer)
        .Number("repetition", exercise.Repetition);
    if (exercise.Transposition) line.Number("transposition", *exercise.Transposition);
    Write(line);
}

void PracticeRecorder::ExampleReplayed(const ExerciseRef& exercise, bool easy) {
    Write(Begin("replay")
              .Number("box", exercise.BoxId)
              .Text("rdi", RdiName(exercise.RdiFile))
              .Number("line", exercise.EntryLine)
              .Flag("easy", easy));
}

void PracticeRecorder::AnswerChecked(const ExerciseRef& exercise, std::int32_t given,
                                     std::int32_t expected) {
    Line line = Begin("answer");
    line.Number("box", exercise.BoxId)
        .Text("rdi", RdiName(exercise.RdiFile))
        .Number("line", exercise.EntryLine)
        .Number("given", given)
        .Number("expected", expected)
        .Flag("right", given == expected);
    const auto presented = presentedAt_.find({exercise.BoxId, exercise.RdiFile});
    // An answer with no known presentation gets no "ms" field. The unsigned 32-bit difference
    // survives a wrap of the tick count: from 0xFFFFFF00 to 0x100 gives 512.
    if (presented != presentedAt_.end())
        line.Number("ms", static_cast<std::uint32_t>(host_.TickCount() - presented->second));
    Write(line);
}

}  // namespace kinetra
