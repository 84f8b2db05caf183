// Scaling, composing the page buffer and showing it.
#include <algorithm>
#include <optional>
#include <utility>

#include "engine/screen.h"
#include "objects/picture_objects.h"
#include "platform/error.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "platform/language/user_language.h"

namespace kinetra {

double AxisScale(int pixels, int pageUnits) {
    if (pixels == pageUnits || pageUnits <= 0) return 1.0;
    return static_cast<double>(pixels) / pageUnits;
}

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
    // A script box takes its buffer only when it is shown: a page may carry many boxes that
    // never open.
    bufferWidth_ = std::max(PixelWidth, 0);
    bufferHeight_ = std::max(PixelHeight, 0);
    bufferRefused_ = false;
    if (IsMain || Shown) {
        // A buffer of the same size keeps its pixels until the next Draw, which paints every
        // one of them: filling it here as well would only cost a pass over the whole page at
        // every page setting.
        const bool sameSize =
            PageBitmap.Width() == bufferWidth_ && PageBitmap.Height() == bufferHeight_;
        if (SizeBuffer() && !sameSize) PageBitmap.Fill(PageSetting.PageColor);
    } else {
        PageBitmap = gfx::Bitmap();
        bufferMemory_ = {};
    }
}

bool TScreen::OpenBuffer() {
    bufferWidth_ = std::max(PixelWidth, 0);
    bufferHeight_ = std::max(PixelHeight, 0);
    bufferRefused_ = false;
    if (SizeBuffer()) return true;
    Shown = false;
    bufferRefused_ = false;
    std::vector<std::string> errors = std::move(elementErrors_);
    elementErrors_.clear();
    for (std::string& text : errors) {
        if (ParentScreen != nullptr) ParentScreen->ReportElementError(std::move(text));
    }
    return false;
}

PageMemory TScreen::Memory() const {
    return ParentScreen != nullptr ? ParentScreen->Memory() : memory_;
}

// The main page's buffer is the plain page itself; a script box's is counted, so that boxes
// opening boxes cannot hold more than the page's memory, however deep they nest.
bool TScreen::SizeBuffer() {
    if (bufferRefused_) return false;
    if (PageBitmap.Width() == bufferWidth_ && PageBitmap.Height() == bufferHeight_) return true;
    if (!IsMain) {
        PageBitmap = gfx::Bitmap();
        bufferMemory_ = {};
        try {
            bufferMemory_ = Memory().Take(PageMemory::BitmapBytes(bufferWidth_, bufferHeight_),
                                          Translated("Die Skriptbox %1", {ScriptFileName}));
        } catch (const Error& error) {
            bufferRefused_ = true;
            ReportElementError(error.what());
            return false;
        }
    }
    PageBitmap.Resize(bufferWidth_, bufferHeight_);
    return true;
}

namespace {

// The pixels of one bitmap drawn through another of the same size, handed back at the end.
class LentPixels {
  public:
    LentPixels(gfx::Bitmap& borrower, gfx::Bitmap& owner)
        : borrower_(borrower), owner_(owner), lent_(borrower_.SwapPixels(owner_)) {}
    ~LentPixels() {
        if (lent_) borrower_.SwapPixels(owner_);
    }
    LentPixels(const LentPixels&) = delete;
    LentPixels& operator=(const LentPixels&) = delete;

  private:
    gfx::Bitmap& borrower_;
    gfx::Bitmap& owner_;
    bool lent_;
};

}  // namespace

void TScreen::Draw(bool toWindow) {
    if (!Shown) return;
    // Drawing covers the whole buffer, so one made only now needs no filling first.
    if (!SizeBuffer()) {
        ShowElementErrors(IsMain || toWindow);
        return;
    }
    // A page that lies exactly on the window is drawn in the window's own pixels, lent to
    // the page buffer for the draw: a large window then costs no copy of the page onto it.
    // Nothing reads the buffer between draws.
    std::optional<LentPixels> window;
    if ((IsMain || toWindow) && TargetCanvas != nullptr && PixelLeft == 0 && PixelTop == 0 &&
        TargetCanvas->Target().Width() == PageBitmap.Width() &&
        TargetCanvas->Target().Height() == PageBitmap.Height())
        window.emplace(PageBitmap, TargetCanvas->Target());
    gfx::Canvas& page = PageBitmap.Canvas();
    const bool onBackground = HasBackground && BackgroundBitmap;
    if (onBackground) {
        const gfx::DrawnSize now{PageBitmap.Width(), PageBitmap.Height()};
        const bool tooSmall =
            BackgroundBitmap->Width() < now.Width || BackgroundBitmap->Height() < now.Height;
        if (tooSmall && now != BackgroundDrawnAt && !BackgroundFile.empty()) {
            // Tried once for each size: a file that became unreadable is reported once, and
            // the picture decoded before stays.
            BackgroundDrawnAt = now;
            try {
                BackgroundBitmap = gfx::LoadPicture(BackgroundFile, BackgroundFormat, now);
            } catch (const Error& error) {
                ReportElementError(error.what());
            }
        }
        page.SetCopyMode(gfx::CopyMode::SrcCopy);
        page.SetStretchMode(BackgroundFormat == gfx::PictureFormat::WindowsBitmap
                                ? gfx::StretchMode::BlackOnWhite
                                : gfx::StretchMode::ColorOnColor);
        page.StretchDraw(PageBitmap.Bounds(), *BackgroundBitmap);
        page.SetStretchMode(gfx::StretchMode::ColorOnColor);
    }
    // A random picture shows the frame of the picture the script's exercise box has chosen.
    const TPictData* chosen = RandomBox ? RandomBox->CurrentPicture : nullptr;
    TPictureObject* cover = nullptr;
    if (!onBackground) {
        // A picture drawn first over the whole page hides the page's colour and frame: it
        // spares the fill, which on a large page costs as much as the picture. When it paints
        // nothing (its file cannot be read) the page is filled after it.
        cover = PictureOverPage(page);
        if (cover != nullptr) DrawObject(*cover, page, chosen);
        // The pen and brush the objects find are the same either way.
        page.SetPenColor(gfx::kBlack);
        page.SetPenWidth(1);
        page.SetBrushStyle(gfx::BrushStyle::Clear);
        if (cover == nullptr || !cover->PaintedWholeBox()) {
            PageBitmap.Fill(PageSetting.PageColor);
            page.Rectangle(PageBitmap.Bounds());
        }
    }
    for (TMainObject* object : Objects) {
        if (object != nullptr && object != cover && object->Visible)
            DrawObject(*object, page, chosen);
    }
    if (IsMain || toWindow) {
        if (TargetCanvas != nullptr) {
            TargetCanvas->SetCopyMode(gfx::CopyMode::SrcCopy);
            if (window)
                window.reset();
            else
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
    ShowElementErrors(IsMain || toWindow);
}

TPictureObject* TScreen::PictureOverPage(const gfx::Canvas& page) {
    if (page.GetCopyMode() != gfx::CopyMode::SrcCopy) return nullptr;
    for (TMainObject* object : Objects) {
        if (object == nullptr || !object->Visible) continue;
        if (object->Kind != ElementKind::Picture) return nullptr;
        auto* picture = dynamic_cast<TPictureObject*>(object);
        if (picture == nullptr || !picture->PaintsWholeBoxOrNothing()) return nullptr;
        const gfx::Rect box = picture->PixelBox(XScale, YScale);
        return box.Intersect(PageBitmap.Bounds()) == PageBitmap.Bounds() ? picture : nullptr;
    }
    return nullptr;
}

// The objects raise an error only the first time a file fails them, so each is reported once.
void TScreen::DrawObject(TMainObject& object, gfx::Canvas& page, const TPictData* chosen) {
    object.Memory = Memory();
    try {
        auto* random = object.Kind == ElementKind::RandomPicture
                           ? dynamic_cast<TPictureObject*>(&object)
                           : nullptr;
        if (random != nullptr && chosen != nullptr) {
            // Picture numbers count from 1; one below that is no frame at all.
            random->DrawFrame(page, ScriptDir, XScale, YScale,
                              chosen->Picture > 0 ? chosen->Picture - 1 : -1);
        } else {
            object.Draw(page, ScriptDir, XScale, YScale);
        }
    } catch (const Error& error) {
        ReportElementError(error.what());
    }
    // An object stopped halfway may have left its own copy mode on the page.
    page.SetCopyMode(gfx::CopyMode::SrcCopy);
}

void TScreen::ReportElementError(const std::string& text) {
    elementErrors_.push_back(text);
}

// A box drawn into its parent is seen only when the parent is: its errors wait for that.
void TScreen::ShowElementErrors(bool onWindow) {
    if (elementErrors_.empty()) return;
    std::vector<std::string> errors = std::move(elementErrors_);
    elementErrors_.clear();
    if (!onWindow && ParentScreen != nullptr) {
        for (std::string& text : errors)
            ParentScreen->ReportElementError(std::move(text));
        return;
    }
    Host& host = window_.WindowHost();
    for (const std::string& text : errors)
        host.ShowError(text);
}

}  // namespace kinetra
