#pragma once
// What page building does with each element kind: one builder a kind, found by kind. A
// builder reads its element's attributes off the line in their fixed order and adds what the
// element makes to the screen.
#include <string>

#include "objects/element_kind.h"
#include "platform/gfx/picture.h"

namespace kinetra {

class RowReader;
class TScreen;
struct TPageSetting;

using ElementBuilder = void (*)(TScreen& screen, std::string& line);

// The builder of a kind, from the acting rows in element_builders.cpp (one for each element
// row, checked against them when compiled); none for the kinds that end the element section
// (no more lines, "<RUN", "<TXTFIELD"). The line's attributes are read as the kind's row lists
// them.
ElementBuilder BuilderFor(ElementKind kind);

// Every field is replaced; absent attributes give their defaults.
TPageSetting ReadPageSetting(std::string& line);

struct Placement {
    int ID = 100, X = 10, Y = 10, Width = 20, Height = 20;
};

// Picture buttons, pictures, animations and memory games begin alike: their placement, the
// picture file's NAME and VISIBLE.
struct NamedElement {
    Placement Place;
    std::string Name;
    bool Visible = true;
};
NamedElement ReadNamedElement(RowReader& read);

// A background file is a JPEG by its extension, and a Windows bitmap otherwise.
gfx::PictureFormat BackgroundFormatOf(const std::string& file);

// The builders, one per kind that has one.
void BuildTextButton(TScreen& screen, std::string& line);
void BuildText(TScreen& screen, std::string& line);
void BuildEventBox(TScreen& screen, std::string& line);
void BuildScriptBox(TScreen& screen, std::string& line);
void BuildVariableBox(TScreen& screen, std::string& line);
void BuildRandomExerciseBox(TScreen& screen, std::string& line);
void ApplyPageSetting(TScreen& screen, std::string& line);
void ApplyFontSetting(TScreen& screen, std::string& line);
void LoadBackground(TScreen& screen, std::string& line);
void BuildPictureButton(TScreen& screen, std::string& line);
void BuildPicture(TScreen& screen, std::string& line);
// A random picture only in a script with a random exercise box of its own; a plain picture
// otherwise.
void BuildRandomPicture(TScreen& screen, std::string& line);
void BuildPaintBox(TScreen& screen, std::string& line);
void BuildAnimation(TScreen& screen, std::string& line);
void BuildMemoryGame(TScreen& screen, std::string& line);
// "<MOVIE" and "<COUNTER": tags that make nothing.
void PassOver(TScreen& screen, std::string& line);

}  // namespace kinetra
