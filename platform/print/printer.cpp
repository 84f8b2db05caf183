#include "platform/print/printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/error.h"
#include "platform/files/encoding.h"

namespace kinetra::print {

const char* const kNoPrinter =
    "Es ist kein Drucker verf\xFC"
    "gbar: kein Standarddrucker eingerichtet.";

namespace {

[[noreturn]] void RaiseCupsError(const std::string& step) {
    throw Error("Drucken fehlgeschlagen (" + step + "): " + Utf8ToCp1252(cupsLastErrorString()));
}

using DestPtr = std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)>;

DestPtr DefaultDestination() {
    return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr), [](cups_dest_t* dest) {
        if (dest != nullptr) cupsFreeDests(1, dest);
    });
}

}  // namespace

Printer::Printer(std::string printToFile) : file_(std::move(printToFile)) {}

void Printer::CheckReady() const {
    if (!file_.empty()) return;
    if (!DefaultDestination()) throw Error(kNoPrinter);
}

void Printer::Print(const gfx::Bitmap& page) {
    PdfPage pdfPage = MakePdfPage(page, kDpi);
    if (file_.empty()) {
        PrintToCups(PdfDocument({pdfPage}));
        return;
    }
    filed_.push_back(std::move(pdfPage));
    try {
        PrintToFile(PdfDocument(filed_));
    } catch (...) {
        filed_.pop_back();
        throw;
    }
}

void Printer::PrintToCups(const std::string& pdf) const {
    const DestPtr dest = DefaultDestination();
    if (!dest) throw Error(kNoPrinter);
    const std::unique_ptr<cups_dinfo_t, void (*)(cups_dinfo_t*)> info(
        cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()), cupsFreeDestInfo);
    if (!info) RaiseCupsError("Druckerdaten");

    cups_option_t* options = nullptr;
    int optionCount = cupsAddOption(CUPS_MEDIA, CUPS_MEDIA_A4, 0, &options);
    const std::unique_ptr<cups_option_t, std::function<void(cups_option_t*)>> optionGuard(
        options, [&](cups_option_t* o) { cupsFreeOptions(optionCount, o); });

    int job = 0;
    if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest.get(), info.get(), &job, "Kinetra", optionCount,
                          options) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        RaiseCupsError("Auftrag");
    }
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest.get(), info.get(), job, "Kinetra",
                              CUPS_FORMAT_PDF, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest.get(), job);
        RaiseCupsError("Dokument");
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE) {
        cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest.get(), info.get());
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest.get(), job);
        RaiseCupsError("Daten");
    }
    if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest.get(), info.get()) >
        IPP_STATUS_OK_EVENTS_COMPLETE) {
        RaiseCupsError("Abschluss");
    }
}

// The file is replaced as a whole, through a temporary file beside it, so that a reader
// never sees a half-written document.
void Printer::PrintToFile(const std::string& pdf) const {
    const std::string temp = file_ + ".part";
    const auto fail = [&] {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        throw Error("Die Druckdatei \"" + Utf8ToCp1252(file_) +
                    "\" kann nicht geschrieben werden (" + reason + ").");
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail();
    std::size_t done = 0;
    while (done < pdf.size()) {
        const ssize_t n = ::write(fd, pdf.data() + done, pdf.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            fail();
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), file_.c_str()) != 0) fail();
}

}  // namespace kinetra::print
