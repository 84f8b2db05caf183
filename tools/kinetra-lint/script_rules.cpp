/*
 * Gives the checks their lists of known tags, the wording for file roles and targets, and two
 * tests on the raw text of a line. The tag lists are built from the language rows on the first
 * call and kept until the program ends; they hold views, so the rows' text must outlive them. The
 * other functions keep no state.
 */
#include "tools/kinetra-lint/script_rules.h"

namespace kinetra::lint {

std::string TagName(std::string_view rowTag) {
    while (rowTag.ends_with(' '))
        rowTag.remove_suffix(1);
    return std::string(rowTag);
}

namespace {

// Returns a view into the row's own text, which the lists can keep; a view of the temporary string
// TagName returns would dangle.
std::string_view Trimmed(std::string_view tag) {
    while (tag.ends_with(' '))
        tag.remove_suffix(1);
    return tag;
}

}  // namespace

const std::vector<std::string_view>& ElementTags() {
    static const std::vector<std::string_view> kTags = [] {
        std::vector<std::string_view> tags;
        for (const ElementRow& row : ElementRows())
            tags.push_back(Trimmed(row.Tag));
        for (std::string_view tag : StructureTags())
            tags.push_back(tag);
        return tags;
    }();
    return kTags;
}

const std::vector<std::string_view>& CommandTags() {
    static const std::vector<std::string_view> kTags = [] {
        std::vector<std::string_view> tags;
        for (const CommandRow& row : CommandRows())
            tags.push_back(Trimmed(row.Tag));
        for (std::string_view tag : StructureTags())
            tags.push_back(tag);
        return tags;
    }();
    return kTags;
}

const std::vector<std::string_view>& DefinitionTags() {
    static const std::vector<std::string_view> kTags = [] {
        std::vector<std::string_view> tags;
        for (const DefinitionRow& row : DefinitionRows())
            tags.push_back(Trimmed(row.Tag));
        return tags;
    }();
    return kTags;
}

const std::vector<std::string_view>& AllTags() {
    static const std::vector<std::string_view> kTags = [] {
        // Starts from a copy of the element list, which already has the structure tags, so just
        // the command rows are added. Tags of the definition rows are not put in.
        std::vector<std::string_view> tags = ElementTags();
        for (const CommandRow& row : CommandRows())
            tags.push_back(Trimmed(row.Tag));
        return tags;
    }();
    return kTags;
}

std::string RoleName(FileRole role) {
    // Without a default case the compiler can warn when a new role has no name; the return below
    // serves values outside the enum.
    switch (role) {
        case FileRole::None: return "file";
        case FileRole::Picture: return "picture file";
        case FileRole::Background: return "background picture file";
        case FileRole::Script: return "script-box script file";
        case FileRole::RandomData: return "random data file";
        case FileRole::Variables: return "variable file";
        case FileRole::MidiFile: return "MIDI file";
        case FileRole::ExampleFile: return "example file";
        case FileRole::AudioFile: return "audio file";
    }
    return "file";
}

std::string TargetName(ElementTarget target) {
    switch (target) {
        case ElementTarget::None:
        case ElementTarget::AnyElement: return "element";
        case ElementTarget::ScriptBox: return "script box";
        case ElementTarget::VariableBox: return "variable box";
        case ElementTarget::RandomExerciseBox: return "random exercise box";
        case ElementTarget::TextElement: return "text or text button";
        case ElementTarget::ExerciseSource: return "exercise box or variable box";
    }
    return "element";
}

bool LooksLikeUtf8(std::string_view line) {
    bool multiByte = false;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        std::size_t length = 1;
        // C0 and C1 could only start overlong forms, and F5 and above lie past the last code
        // point, so they fall through to the refusal, as does a lone continuation byte.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0x80)
            return false;
        // An ü saved as UTF-8 is C3 BC and passes; in Windows-1252 it is FC, which is refused as a
        // lead byte.
        if (length > 1) {
            if (i + length > line.size()) return false;
            for (std::size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return false;
            multiByte = true;
        }
        i += length;
    }
    return multiByte;
}

std::string WithoutValues(const std::string& line) {
    std::string bare;
    bool inValue = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inValue) {
            if (c == '"') {
                inValue = false;
                bare += c;
            }
            continue;
        }
        bare += c;
        // A quote opens a value only right after an equals sign, so ID="5" X="10" becomes ID=""
        // X="". With no closing quote the rest of the line is dropped.
        if (c == '"' && i > 0 && line[i - 1] == '=') inValue = true;
    }
    return bare;
}

}  // namespace kinetra::lint
