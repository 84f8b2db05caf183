#pragma once
// The printer: where the pages of PRINT go. A page is an A4 sheet rendered at 300 DPI and
// sent as a PDF document to the default CUPS destination, or, when a print file is named,
// added to that PDF file, which then holds every page printed since the program started.
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/print/pdf_writer.h"

namespace kinetra::print {

class Printer {
  public:
    // A4 at 300 DPI, the whole sheet printable.
    static constexpr int kDpi = 300;
    static constexpr int kPageWidth = 2480;
    static constexpr int kPageHeight = 3508;

    // An empty printToFile sends pages to the default CUPS destination.
    explicit Printer(std::string printToFile);

    // Raises the printer layer's error when there is nowhere to print.
    void CheckReady() const;
    // Sends one page as one document; a failure raises the printer layer's error.
    void Print(const gfx::Bitmap& page);

  private:
    void PrintToCups(const std::string& pdf) const;
    void PrintToFile(const std::string& pdf) const;

    std::string file_;
    std::vector<PdfPage> filed_;
};

// The error text when neither a print file nor a default printer is there (Windows-1252).
extern const char* const kNoPrinter;

}  // namespace kinetra::print
