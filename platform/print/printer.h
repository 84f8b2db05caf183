#pragma once
// The printer: where the pages of PRINT go in the window. A page is sent as a PDF document to
// the default CUPS destination, or, when a print file is named, added to that PDF file, which
// then holds every page printed since the program started.
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/print/pdf_writer.h"
#include "platform/print/print_job.h"

namespace kinetra::print {

class Printer : public PageSink {
  public:
    // An empty printToFile sends pages to the default CUPS destination.
    explicit Printer(std::string printToFile);

    // Raises the printer layer's error when there is nowhere to print.
    void CheckReady() const override;
    // Sends one page as one document; a failure raises the printer layer's error.
    void Take(const gfx::Bitmap& sheet) override;

  private:
    void PrintToCups(const std::string& pdf) const;
    // The first page of the program's run replaces the file; later pages are appended to it.
    void PrintToFile(const PdfPage& page);
    void ReplaceFile(const std::string& pdf) const;
    bool AppendToFile(const std::string& update) const;
    [[noreturn]] void FailFile() const;

    std::string file_;
    PdfBuilder document_;
};

// The error text when neither a print file nor a default printer is there (Windows-1252).
extern const char* const kNoPrinter;

}  // namespace kinetra::print
