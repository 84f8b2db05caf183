#pragma once
// One print job for both hosts: a document of one page, drawn on an A4 sheet at the
// printer's resolution and handed to a sink, which the host chooses: the printer (PDF to
// CUPS or to a file) for the window, PNG files for the headless host.
#include <memory>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace kinetra::print {

// A4 at 300 DPI, the whole sheet printable.
inline constexpr int kSheetDpi = gfx::Canvas::kPrinterDpi;
inline constexpr int kSheetWidth = 2480;
inline constexpr int kSheetHeight = 3508;

// Where printed sheets go.
class PageSink {
  public:
    virtual ~PageSink() = default;
    // Raises the printer layer's error when there is nowhere to print.
    virtual void CheckReady() const {}
    // Takes one printed page; a failure raises the printer layer's error.
    virtual void Take(const gfx::Bitmap& sheet) = 0;
};

class PrintJob {
  public:
    explicit PrintJob(PageSink& sink) : sink_(sink) {}

    // Begins a document: a white sheet and its canvas. The sheet is kept between documents,
    // so a script that prints page after page costs one allocation.
    gfx::Canvas& Begin();
    // Ends the document and hands its page to the sink; false when no document was begun.
    bool End();

  private:
    PageSink& sink_;
    std::unique_ptr<gfx::Bitmap> sheet_;
    std::unique_ptr<gfx::Canvas> canvas_;
    bool open_ = false;
};

// Keeps every printed page as print-N.png in a folder, N counting from 1; with no folder the
// pages are counted but not kept.
class PngFolderSink : public PageSink {
  public:
    explicit PngFolderSink(std::string folder) : folder_(std::move(folder)) {}
    void Take(const gfx::Bitmap& sheet) override;
    // The file name of the last page taken.
    const std::string& LastName() const { return lastName_; }

  private:
    std::string folder_;
    int pages_ = 0;
    std::string lastName_;
};

}  // namespace kinetra::print
