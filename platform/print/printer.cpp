#include "platform/print/printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/language/user_language.h"

namespace kinetra::print {

const char* const kNoPrinter =
    "Es ist kein Drucker verf\xFC"
    "gbar: kein Standarddrucker eingerichtet.";

namespace {

[[noreturn]] void RaiseCupsError(const std::string& step) {
    throw Error(Translated("Drucken fehlgeschlagen (%1): %2",
                           {Translated(step.c_str()), Utf8ToCp1252(cupsLastErrorString())}));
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
    if (!DefaultDestination()) throw Error(Translated(kNoPrinter));
}

void Printer::Take(const gfx::Bitmap& sheet) {
    const PdfPage page = MakePdfPage(sheet, kSheetDpi);
    if (file_.empty()) {
        PrintToCups(PdfBuilder().Begin(page));
        return;
    }
    PrintToFile(page);
}

void Printer::PrintToCups(const std::string& pdf) const {
    const DestPtr dest = DefaultDestination();
    if (!dest) throw Error(Translated(kNoPrinter));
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

// Appending keeps printing page after page cheap: each page writes itself and a small page
// tree and cross-reference section, never the pages before it. The first page replaces the
// file as a whole, through a temporary file beside it, so that a reader never sees a
// half-written document. Later pages are appended behind the complete document that is
// there and synced; a failed append is cut off again, and should the program die during one,
// the document before it is still whole at the start of the file, where a PDF reader's
// repair finds it. A file that is gone or changed by someone else starts a new document.
void Printer::PrintToFile(const PdfPage& page) {
    if (document_.Size() > 0) {
        PdfBuilder next = document_;
        if (AppendToFile(next.Append(page))) {
            document_ = std::move(next);
            return;
        }
    }
    PdfBuilder fresh;
    ReplaceFile(fresh.Begin(page));
    document_ = std::move(fresh);
}

void Printer::FailFile() const {
    throw Error(Translated("Die Druckdatei \"%1\" kann nicht geschrieben werden (%2).",
                           {Utf8ToCp1252(file_), std::strerror(errno)}));
}

namespace {

bool WriteAll(int fd, const std::string& bytes, off_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// False when the file is not the document this printer wrote, which then starts anew.
bool Printer::AppendToFile(const std::string& update) const {
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const off_t end = static_cast<off_t>(document_.Size());
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != end) {
        ::close(fd);
        return false;
    }
    if (!WriteAll(fd, update, end) || ::fdatasync(fd) != 0) {
        const int reason = errno;
        if (::ftruncate(fd, end) == 0) ::fdatasync(fd);
        ::close(fd);
        errno = reason;
        FailFile();
    }
    if (::close(fd) != 0) FailFile();
    return true;
}

void Printer::ReplaceFile(const std::string& pdf) const {
    const std::string temp = file_ + ".part";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) FailFile();
    const bool written = WriteAll(fd, pdf, 0) && ::fdatasync(fd) == 0;
    const int reason = errno;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), file_.c_str()) != 0) {
        if (written) errno = reason;
        const int failure = errno;
        ::unlink(temp.c_str());
        errno = failure;
        FailFile();
    }
}

}  // namespace kinetra::print
