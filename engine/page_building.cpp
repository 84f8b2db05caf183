// Turning a page's element section into page objects, settings and script boxes.
#include "engine/element_builders.h"
#include "engine/screen.h"
#include "objects/rounding.h"
#include "platform/error.h"

namespace kinetra {

// A line the builders cannot read ends the building with its error, but what was built by
// then is drawn first: the old page never stays on screen over a new page's objects.
void TScreen::BuildElements() {
    try {
        for (;;) {
            Classified<ElementKind> element = NextElementLine();
            const ElementBuilder build = BuilderFor(element.Code);
            if (build == nullptr) break;
            build(*this, element.Line);
        }
    } catch (const Error&) {
        Draw(true);
        throw;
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
