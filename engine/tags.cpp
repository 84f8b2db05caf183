#include "engine/tags.h"

#include "script/small_functions.h"

namespace kinetra {
namespace {

struct Tag {
    std::string_view Text;
    int Code;
};

constexpr Tag kDefinitionTags[] = {
    {"<SCRIPTINFO", 1},  {"<RANDOMBOX", 2},   {"<PAGESETTING", 3},
    {"<FONTSETTING", 4}, {"</DEFINITION", 5},
};

constexpr Tag kElementTags[] = {
    {"<RAMBOX ", 18},  {"<RANDOMPICT", 7}, {"<RANDOMBOX", 20},   {"<ANIMATION", 14},
    {"<BTTN", 2},      {"<COUNTER", 13},   {"<FONTSETTING", 10}, {"<BACKGROUND", 11},
    {"<MOVIE", 12},    {"<PICTURE", 6},    {"<PAGESETTING", 9},  {"<PAINTBOX", 8},
    {"<RUN", 21},      {"<TEXT", 5},       {"<TXTFIELD", 4},     {"<TXTBTTN", 3},
    {"<EVENTBOX", 16}, {"<SCRIPTBOX", 17}, {"<MEMORYBOX", 19},
};

constexpr Tag kCommandTags[] = {
    {"<PRINT", 22},      {"<CLOSEALL", 21},  {"<DELAY", 7},     {"<RESETZERODELAY", 9},
    {"<ZERODELAY", 8},   {"</RUN", 1},       {"</SUB", 1},      {"</PAGE", 1},
    {"<OPEN", 3},        {"<INCCOUNTER", 4}, {"<MOVIEGO", 6},   {"<MOVECURSOR", 19},
    {"<EXECUTE", 5},     {"<SETCURSOR", 18}, {"<STOPAPP", 2},   {"<RANDOMEXECUTE", 24},
    {"<RAMEXECUTE", 23}, {"<WRITEINI", 25},  {"<MIDILOAD", 11}, {"<MIDIPLAY", 16},
    {"<MIDIRANDOM", 12}, {"<MIDIAGAIN", 13}, {"<MIDIEASY", 14}, {"<MIDICHECKEXAMPLE", 15},
    {"<PLAYWAVE", 17},
};

template <std::size_t N>
int Classify(const Tag (&table)[N], std::string_view line) {
    for (const Tag& tag : table) {
        if (ContainsIgnoringCase(line, tag.Text)) return tag.Code;
    }
    return 0;
}

}  // namespace

int ClassifyDefinitionLine(std::string_view line) {
    return Classify(kDefinitionTags, line);
}
int ClassifyElementLine(std::string_view line) {
    return Classify(kElementTags, line);
}
int ClassifyCommandLine(std::string_view line) {
    return Classify(kCommandTags, line);
}

}  // namespace kinetra
