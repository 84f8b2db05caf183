// Scaling, composing the page buffer and showing it.
#include "engine/screen.h"
#include "platform/gfx/canvas.h"

namespace kinetra {
namespace {

// The scale of one axis. A size equal to the page gives exactly 1.0; a page size that is
// not positive cannot be scaled to and keeps the scale at 1.0.
double AxisScale(int pixels, int pageUnits) {
    if (pixels == pageUnits || pageUnits <= 0) return 1.0;
    return static_cast<double>(pixels) / pageUnits;
}

}  // namespace

void TScreen::Resize(bool recompute) {
    if (IsMain) {
        Host& host = window_.WindowHost();
        XScale = AxisScale(host.OuterWidth(), PageSetting.PageWidth);
        YScale = AxisScale(host.OuterHeight(), PageSetting.PageHeight);
        PixelLeft = 0;
        PixelTop = 0;
        PixelWidth = host.OuterWidth();
        PixelHeight = host.OuterHeight();
    } else {
        if (InheritScale && ParentScreen != nullptr) {
            XScale = ParentScreen->XScale;
            YScale = ParentScreen->YScale;
        }
        InheritScale = false;
        if (recompute) {
            XScale = AxisScale(PixelWidth, PageSetting.PageWidth);
            YScale = AxisScale(PixelHeight, PageSetting.PageHeight);
        }
    }
    PageBitmap.Resize(PixelWidth, PixelHeight);
    PageBitmap.Fill(PageSetting.PageColor);
}

void TScreen::Draw(bool toWindow) {
    if (!Shown) return;
    gfx::Canvas& page = PageBitmap.Canvas();
    if (HasBackground && BackgroundBitmap) {
        page.SetCopyMode(gfx::CopyMode::SrcCopy);
        page.StretchDraw(PageBitmap.Bounds(), *BackgroundBitmap);
    } else {
        PageBitmap.Fill(PageSetting.PageColor);
        page.SetPenColor(gfx::kBlack);
        page.SetPenWidth(1);
        page.SetBrushStyle(gfx::BrushStyle::Clear);
        page.Rectangle(PageBitmap.Bounds());
    }
    // Random pictures show the exercise box's current picture frame once picture objects
    // exist; until then no random picture is built.
    for (TMainObject* object : Objects) {
        if (object != nullptr && object->Visible) object->Draw(page, ScriptDir, XScale, YScale);
    }
    if (IsMain || toWindow) {
        if (TargetCanvas != nullptr) {
            TargetCanvas->SetCopyMode(gfx::CopyMode::SrcCopy);
            TargetCanvas->Draw(PixelLeft, PixelTop, PageBitmap);
        }
        for (TScreen* box : ScriptBoxes)
            box->Draw(true);
    } else {
        for (TScreen* box : ScriptBoxes)
            box->Draw(false);
        if (ParentBitmap != nullptr) {
            gfx::Canvas& parent = ParentBitmap->Canvas();
            parent.SetCopyMode(gfx::CopyMode::SrcCopy);
            parent.Draw(PixelLeft, PixelTop, PageBitmap);
        }
    }
}

}  // namespace kinetra
