// Turning a page's element section into page objects, settings and script boxes.
#include "engine/element_builders.h"
#include "engine/screen.h"
#include "objects/rounding.h"

namespace kinetra {

void TScreen::BuildElements() {
    for (;;) {
        Classified<ElementKind> element = NextElementLine();
        const ElementBuilder build = BuilderFor(element.Code);
        if (build == nullptr) break;
        build(*this, element.Line);
    }
    Draw(true);
}

void TScreen::ApplyWindowStyle() {
    if (!IsMain || Shown) return;
    window_.WindowHost().ShapeWindow(PageSetting.WinStyle, PageSetting.FullSize,
                                     PageSetting.PageWidth, PageSetting.PageHeight);
}

// A box keeps its place in page units; its pixels follow this screen's present scale.
void TScreen::PlaceBox(TScreen& box) const {
    box.PixelLeft = Round(box.BoxX * XScale);
    box.PixelTop = Round(box.BoxY * YScale);
    box.PixelWidth = Round(box.BoxWidth * XScale);
    box.PixelHeight = Round(box.BoxHeight * YScale);
}

}  // namespace kinetra
