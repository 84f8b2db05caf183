/*
 * Checks the way of a printed page from the job that hands out a canvas to the sinks that keep the
 * finished sheet. A job gives its sheet to a sink when the document ends; the sinks tested here
 * record it, save it as a PNG or append it to a PDF. The sink tests call Take directly with small
 * bitmaps and read the results back from disk, with pdfinfo as an outside judge of the PDF.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/gfx/png_file.h"
#include "platform/print/print_job.h"
#include "platform/print/printer.h"
#include "tests/support/temp_dir.h"

namespace kinetra::print {
namespace {

// Stands in for a printer and keeps just the size of each sheet and one pixel. Setting ready to
// false makes CheckReady throw, which has to come out of Begin.
struct RecordingSink : PageSink {
    void CheckReady() const override {
        if (!ready) throw Error("nowhere to print");
    }
    void Take(const gfx::Bitmap& sheet) override {
        pages.push_back({sheet.Width(), sheet.Height()});
        // The pixel lies inside the square from 0 to 100 that the first document fills, so it
        // tells red from an untouched white sheet.
        corner = sheet.GetPixel(10, 10);
    }
    bool ready = true;
    std::vector<std::pair<int, int>> pages;
    gfx::Color corner = 0;
};

TEST(PrintJob, EachDocumentIsAFreshA4SheetAtThePrintersResolution) {
    RecordingSink sink;
    PrintJob job(sink);
    EXPECT_FALSE(job.End()) << "no document begun";
    gfx::Canvas& first = job.Begin();
    EXPECT_EQ(first.Dpi(), 300);
    first.SetBrushColor(gfx::RGB(255, 0, 0));
    first.FillRect({0, 0, 100, 100});
    EXPECT_TRUE(job.End());
    EXPECT_EQ(sink.corner, gfx::RGB(255, 0, 0));
    EXPECT_FALSE(job.End()) << "a document ends once";

    gfx::Canvas& second = job.Begin();
    EXPECT_EQ(second.BrushColor(), gfx::kWhite) << "the canvas starts anew";
    EXPECT_TRUE(job.End());
    EXPECT_EQ(sink.corner, gfx::kWhite) << "the sheet starts white";
    // A4 is 210 by 297 mm; at 300 dots per inch that is 2480.3 by 3507.9, rounded to 2480 by 3508.
    EXPECT_EQ(sink.pages, (std::vector<std::pair<int, int>>{{2480, 3508}, {2480, 3508}}));

    sink.ready = false;
    EXPECT_THROW(job.Begin(), Error);
    // A Begin that threw has opened no document, so there is nothing to end.
    EXPECT_FALSE(job.End());
}

TEST(PngFolderSink, KeepsEveryPageAsANumberedPng) {
    testing::TempDir dir;
    PngFolderSink sink(dir.Path());
    gfx::Bitmap sheet(30, 20);
    sheet.Fill(gfx::RGB(0, 0, 255));
    sink.Take(sheet);
    EXPECT_EQ(sink.LastName(), "print-1.png");
    sink.Take(sheet);
    EXPECT_EQ(sink.LastName(), "print-2.png");
    EXPECT_EQ(gfx::ReadPng(dir / "print-2.png").GetPixel(5, 5), gfx::RGB(0, 0, 255));
    // Each sink counts for itself, so the first page of this one is number 1 again.
    PngFolderSink nowhere("");
    nowhere.Take(sheet);
    EXPECT_EQ(nowhere.LastName(), "print-1.png");
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// poppler's reading of the file: its page count, or -1 when it cannot read it.
int PagesByPoppler(const std::string& path) {
    // Needs pdfinfo on the path. If it is missing or rejects the file, the exit status is not 0
    // and the result is -1, which matches no expected page count.
    FILE* pipe = ::popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    if (::pclose(pipe) != 0) return -1;
    const std::size_t at = out.find("Pages:");
    // Skips the six characters of "Pages:"; std::stoi passes over the spaces that follow and stops
    // after the digits.
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 6));
}

// An eighth of the full size in each direction has a 64th of the pixels, which keeps the PDF tests
// quick.
gfx::Bitmap Sheet(gfx::Color color) {
    gfx::Bitmap sheet(kSheetWidth / 8, kSheetHeight / 8);
    sheet.Fill(color);
    return sheet;
}

// Each page is appended: what was written stays as it is, and the file is a whole document
// after every page.
TEST(Printer, PagesAreAppendedToTheFileWhichStaysAWholeDocument) {
    testing::TempDir dir;
    const std::string file = dir / "printed.pdf";
    Printer printer(file);
    std::string before;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        printer.Take(Sheet(gfx::RGB(40 * page, 0, 0)));
        const std::string now = ReadAll(file);
        // Compares only the first before.size() bytes, so the file may grow but not change. On the
        // first page before is empty and the check holds trivially.
        EXPECT_EQ(now.compare(0, before.size(), before), 0) << "earlier bytes rewritten";
        EXPECT_EQ(PagesByPoppler(file), page);
        before = now;
    }
    EXPECT_FALSE(std::ifstream(file + ".part").good()) << "no temporary file is left";

    // A file that someone else replaced is not appended to: a new document starts.
    std::ofstream(file, std::ios::trunc) << "not ours";
    printer.Take(Sheet(gfx::kWhite));
    EXPECT_EQ(PagesByPoppler(file), 1);
    // The second page after the replacement shows that appending works again on the new document.
    printer.Take(Sheet(gfx::kWhite));
    EXPECT_EQ(PagesByPoppler(file), 2);
}

TEST(Printer, AFileThatCannotBeWrittenIsThePrintersError) {
    testing::TempDir dir;
    Printer printer(dir / "no/such/folder/printed.pdf");
    // CheckReady passes although the folder doesn't exist; the error comes only when a page is
    // taken.
    EXPECT_NO_THROW(printer.CheckReady());
    try {
        printer.Take(Sheet(gfx::kWhite));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("Die Druckdatei"), std::string::npos);
    }
}

}  // namespace
}  // namespace kinetra::print
