#include "platform/print/print_job.h"

#include "platform/gfx/png_file.h"

namespace kinetra::print {

gfx::Canvas& PrintJob::Begin() {
    sink_.CheckReady();
    if (!sheet_) sheet_ = std::make_unique<gfx::Bitmap>(kSheetWidth, kSheetHeight);
    sheet_->Fill(gfx::kWhite);
    // Each document starts with a fresh canvas state: pen, brush, font and copy mode.
    canvas_ = std::make_unique<gfx::Canvas>(*sheet_, kSheetDpi);
    open_ = true;
    return *canvas_;
}

bool PrintJob::End() {
    if (!open_) return false;
    open_ = false;
    sink_.Take(*sheet_);
    return true;
}

void PngFolderSink::Take(const gfx::Bitmap& sheet) {
    lastName_ = "print-" + std::to_string(++pages_) + ".png";
    if (!folder_.empty()) gfx::WritePng(folder_ + "/" + lastName_, sheet);
}

}  // namespace kinetra::print
