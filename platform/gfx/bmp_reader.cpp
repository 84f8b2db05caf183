// Windows bitmap files: core, info, v4 and v5 headers; 1, 4, 8, 16, 24 and 32 bits; RLE4 and
// RLE8; bottom-up and top-down. Every read is bounds-checked against the data. The pixels are
// read row by row (run-length data in pieces) straight into the bitmap, so a file costs its
// bitmap and no more, and a header that promises more than the file holds is refused before
// anything is allocated.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/gfx/byte_source.h"
#include "platform/gfx/picture.h"

namespace kinetra::gfx {
namespace {

using detail::ByteSource;

[[noreturn]] void Fail(const std::string& reason) {
    throw Error("Bitmap image is not valid: " + reason);
}

// The author's first question about a damaged file: how much of it is there.
[[noreturn]] void FailCutShort(std::uint64_t size, const std::string& where) {
    Fail("the file is cut short at byte " + std::to_string(size) + ", " + where);
}

class Bytes {
  public:
    explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}
    std::size_t Size() const { return data_.size(); }
    // Compares count with the room left after offset, because offset + count could wrap. With 10
    // bytes, offset 8 and count 3, only 2 are left and the answer is false.
    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= data_.size() && count <= data_.size() - offset;
    }
    std::uint8_t U8(std::uint64_t offset) const {
        if (!Has(offset, 1)) FailCutShort(data_.size(), "inside its header");
        return data_[offset];
    }
    // Built from single bytes, low byte first, so neither alignment nor the machine's byte order
    // matters, and U8 catches a field that crosses the end.
    std::uint16_t U16(std::uint64_t offset) const {
        return static_cast<std::uint16_t>(U8(offset) | U8(offset + 1) << 8);
    }
    std::uint32_t U32(std::uint64_t offset) const {
        // The cast comes before the shift because a 16-bit value is promoted to int, where a high
        // half of 0x8000 or more would not fit.
        return U16(offset) | static_cast<std::uint32_t>(U16(offset + 2)) << 16;
    }
    std::int32_t I32(std::uint64_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

  private:
    std::span<const std::uint8_t> data_;
};

enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6
};

// One colour channel of a 16 or 32-bit pixel. A channel of fewer than 8 bits is widened by
// repeating its bits, so that its maximum becomes 255 and 5-bit 1 becomes 8, as GDI does.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Finds the lowest run of set bits: 0x03E0 gives shift 5 and bits 5. A zero mask must return
    // first, as the search for a set bit would not end within the 32 bits.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (mask == 0) return;
        while ((mask >> shift & 1) == 0)
            ++shift;
        // A mask such as 0xFF000000 reaches the top bit; the test against 32 comes first so that
        // no shift is as wide as the value.
        while (shift + bits < 32 && (mask >> (shift + bits) & 1) != 0)
            ++bits;
    }
    // A 3-bit 5 (101) is repeated to 101101101, 9 bits, and the shift by 1 leaves 10110110, which
    // is 182. A channel wider than 8 bits takes one turn and keeps its top 8. An absent channel
    // reads as 0.
    std::uint32_t Get(std::uint32_t value) const {
        if (bits == 0) return 0;
        // The 64-bit 1 lets a channel have all 32 bits.
        const std::uint64_t v = (value >> shift) & ((std::uint64_t{1} << bits) - 1);
        std::uint64_t wide = 0;
        int filled = 0;
        while (filled < 8) {
            wide = wide << bits | v;
            filled += bits;
        }
        return static_cast<std::uint32_t>(wide >> (filled - 8));
    }
};

// What ReadHeader has checked and the decoders rely on. The masks are set for 16 and 32 bits only,
// the palette fields matter up to 8 bits.
struct Header {
    int width = 0;
    int height = 0;  // rows, always positive
    bool top_down = false;
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::uint64_t palette_offset = 0;
    int palette_entry_size = 4;
    std::uint32_t palette_count = 0;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue
};

// The largest header with its bit masks; the colour table is read on its own.
constexpr std::size_t kHeadBytes = 14 + 124 + 16;

// Reads fields from the head of the file but checks the colour table against file_size, since the
// table may lie beyond the head. The signature is tested before the length, so that a short file
// of another kind is not reported as a damaged bitmap.
Header ReadHeader(const Bytes& in, std::uint64_t file_size, std::int64_t max_pixels) {
    if (in.Size() < 2 || in.U8(0) != 'B' || in.U8(1) != 'M') Fail("no BM signature");
    // 18 bytes reach to the end of the header size field at 14, which decides the layout of the
    // rest.
    if (in.Size() < 18) FailCutShort(in.Size(), "inside its header");
    Header h;
    const std::uint32_t header_size = in.U32(14);
    std::int64_t width = 0, height = 0;
    std::uint32_t colors_used = 0;
    // The core header has unsigned 16-bit sizes and 3-byte colours. It has no compression or
    // colour count, so those keep their defaults and a 4-bit picture gets a full table of 16
    // entries, 48 bytes.
    if (header_size == 12) {
        width = in.U16(18);
        height = in.U16(20);
        if (in.U16(22) != 1) Fail("the plane count is not 1");
        h.bits = in.U16(24);
        h.palette_entry_size = 3;
    } else if (header_size == 40 || header_size == 52 || header_size == 56 || header_size == 108 ||
               header_size == 124) {
        width = in.I32(18);
        height = in.I32(22);
        if (in.U16(26) != 1) Fail("the plane count is not 1");
        h.bits = in.U16(28);
        h.compression = in.U32(30);
        colors_used = in.U32(46);
    } else {
        Fail("unknown header size " + std::to_string(header_size));
    }
    // Counted from the start of the file: the 14-byte file header is not part of header_size, so a
    // 40-byte header puts the table at 54.
    h.palette_offset = 14 + std::uint64_t{header_size};
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        // The masks follow a plain info header; later headers hold them.
        h.masks = {in.U32(54), in.U32(58), in.U32(62)};
        // Three or four masks of 4 bytes push the table from 54 to 66 or 70. In longer headers the
        // masks are already counted in header_size.
        if (header_size == 40) h.palette_offset += h.compression == kAlphaBitFields ? 16 : 12;
    }
    if (width <= 0) Fail("the width is not positive");
    if (height == 0) Fail("the height is 0");
    h.top_down = height < 0;
    // The value is held in 64 bits, so even the lowest 32-bit height can be negated.
    height = height < 0 ? -height : height;
    // Neither side exceeds 2^31, so the 64-bit product cannot overflow. This must pass before the
    // sizes are narrowed to int.
    if (width * height > max_pixels) {
        Fail("the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) +
             " pixels)");
    }
    h.width = static_cast<int>(width);
    h.height = static_cast<int>(height);

    // Settles which depth goes with which compression. After it, 16 and 32-bit pictures have their
    // masks whether or not the file brought them, so DecodeRows needs no case for plain ones.
    switch (h.bits) {
        case 1:
        case 4:
        case 8:
        case 24:
            if (h.compression != kRgb && !(h.compression == kRle8 && h.bits == 8) &&
                !(h.compression == kRle4 && h.bits == 4)) {
                Fail("compression " + std::to_string(h.compression) + " does not fit " +
                     std::to_string(h.bits) + " bits per pixel");
            }
            break;
        case 16:
        case 32:
            if (h.compression == kRgb) {
                h.masks = h.bits == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                       : std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
            } else if (h.compression != kBitFields && h.compression != kAlphaBitFields) {
                Fail("compression " + std::to_string(h.compression) + " does not fit " +
                     std::to_string(h.bits) + " bits per pixel");
            }
            break;
        default: Fail(std::to_string(h.bits) + " bits per pixel");
    }
    // DecodeRle counts its rows from the bottom and does not look at top_down.
    if (h.top_down && (h.compression == kRle4 || h.compression == kRle8)) {
        Fail("a compressed bitmap cannot be top-down");
    }
    if (h.bits <= 8) {
        const std::uint32_t most = 1u << h.bits;
        // A count of 0 means a full table: 2, 16 or 256 colours.
        h.palette_count = colors_used == 0 ? most : colors_used;
        // ReadPalette writes into 256 entries, so this limit keeps it inside them.
        if (h.palette_count > 256)
            Fail("the colour table has " + std::to_string(colors_used) + " entries");
        const std::uint64_t table = std::uint64_t{h.palette_count} * h.palette_entry_size;
        if (h.palette_offset > file_size || table > file_size - h.palette_offset) {
            FailCutShort(file_size, "inside the colour table");
        }
    }
    return h;
}

// Returns 256 entries however short the file's table is, so an index of up to 8 bits can be looked
// up without a check.
std::vector<Pixel> ReadPalette(const ByteSource& source, const Header& h) {
    std::vector<std::uint8_t> table(std::size_t{h.palette_count} * h.palette_entry_size);
    if (!source.Read(h.palette_offset, table))
        FailCutShort(source.Size(), "inside the colour table");
    // Indices beyond the table are black.
    std::vector<Pixel> palette(256, 0);
    for (std::uint32_t i = 0; i < h.palette_count; ++i) {
        const std::uint8_t* entry = table.data() + std::size_t{i} * h.palette_entry_size;
        // Entries are stored blue, green, red: the bytes 10 20 30 become 0x302010. A fourth byte,
        // where there is one, is skipped.
        palette[i] = entry[0] | entry[1] << 8 | static_cast<Pixel>(entry[2]) << 16;
    }
    return palette;
}

// Rows are padded to whole 4-byte words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3
// words, so 12 bytes.
std::uint64_t RowStride(const Header& h) {
    return (std::uint64_t{static_cast<std::uint32_t>(h.width)} * h.bits + 31) / 32 * 4;
}

// Writes each pixel of the bitmap, as it must, because the bitmap arrives unfilled. One row of the
// file is in memory at a time.
void DecodeRows(const ByteSource& source, std::uint64_t offset, const Header& h,
                const std::vector<Pixel>& palette, Bitmap& out) {
    const std::uint64_t stride = RowStride(h);
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    std::vector<std::uint8_t> buffer(stride);
    for (int r = 0; r < h.height; ++r) {
        if (!source.Read(offset + stride * r, buffer)) {
            FailCutShort(source.Size(), "inside the pixel data");
        }
        const std::uint8_t* row = buffer.data();
        // Rows are stored from the bottom up unless top_down is set: with 4 rows, the first in the
        // file goes to row 3.
        Pixel* target = out.Row(h.top_down ? r : h.height - 1 - r);
        for (int x = 0; x < h.width; ++x) {
            switch (h.bits) {
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 5.
                case 1: target[x] = palette[row[x / 8] >> (7 - x % 8) & 1]; break;
                // An even x takes the high half of the byte, an odd x the low half.
                case 4: target[x] = palette[row[x / 2] >> (x % 2 == 0 ? 4 : 0) & 0xF]; break;
                case 8: target[x] = palette[row[x]]; break;
                case 24:
                    target[x] =
                        row[3 * x] | row[3 * x + 1] << 8 | static_cast<Pixel>(row[3 * x + 2]) << 16;
                    break;
                case 16: {
                    const std::uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
                    // Each channel arrives widened to 8 bits and is placed as 0x00RRGGBB, whatever
                    // order the masks had in the file.
                    target[x] = blue.Get(v) | green.Get(v) << 8 | red.Get(v) << 16;
                    break;
                }
                default: {
                    const std::uint32_t v = row[4 * x] | row[4 * x + 1] << 8 |
                                            row[4 * x + 2] << 16 |
                                            static_cast<std::uint32_t>(row[4 * x + 3]) << 24;
                    target[x] = blue.Get(v) | green.Get(v) << 8 | red.Get(v) << 16;
                    break;
                }
            }
        }
    }
}

// Reads run-length data front to back, a piece of the file at a time.
class RunReader {
  public:
    // Keeps a reference, so the source must outlive the reader. The buffer starts empty and the
    // first Take loads it.
    RunReader(const ByteSource& source, std::uint64_t offset) : source_(source), at_(offset) {}

    // Fills out with the next bytes; false when the data ends first.
    bool Take(std::span<std::uint8_t> out) {
        for (std::uint8_t& byte : out) {
            // Loads the next piece only when the current one is used up, so a request may run
            // across two pieces. On false, out may be partly filled.
            if (next_ == buffer_.size() && !Refill()) return false;
            byte = buffer_[next_++];
        }
        return true;
    }
    bool Skip(std::uint64_t count) {
        std::uint8_t ignored = 0;
        for (std::uint64_t i = 0; i < count; ++i)
            if (!Take({&ignored, 1})) return false;
        return true;
    }

  private:
    static constexpr std::uint64_t kPieceBytes = 1 << 16;

    bool Refill() {
        if (at_ >= source_.Size()) return false;
        // The last piece is only as long as what is left, because a Read past the end would fail
        // as a whole.
        buffer_.resize(static_cast<std::size_t>(std::min(kPieceBytes, source_.Size() - at_)));
        if (!source_.Read(at_, buffer_)) return false;
        at_ += buffer_.size();
        next_ = 0;
        return true;
    }

    const ByteSource& source_;
    std::uint64_t at_;
    std::vector<std::uint8_t> buffer_;
    std::size_t next_ = 0;
};

// Run-length data straight into the bitmap; pixels the data skips keep colour index 0.
void DecodeRle(const ByteSource& source, std::uint64_t offset, const Header& h,
               const std::vector<Pixel>& palette, Bitmap& out) {
    const bool four = h.compression == kRle4;
    // The bitmap arrives unfilled, and run-length data may leave out pixels by ending a row early
    // or moving on.
    for (int r = 0; r < h.height; ++r)
        std::fill(out.Row(r), out.Row(r) + h.width, palette[0]);
    std::int64_t x = 0, y = 0;  // y counts rows from the bottom
    // x advances even when nothing is drawn, so a run that passes the right edge is cut off there
    // and does not wrap into the next row.
    auto put = [&](std::uint8_t index) {
        if (x < h.width && y < h.height)
            out.Row(static_cast<int>(h.height - 1 - y))[x] = palette[index];
        ++x;
    };
    RunReader in(source, offset);
    std::array<std::uint8_t, 256> run{};
    while (true) {
        std::uint8_t pair[2];
        if (!in.Take(pair)) Fail("the compressed data ends without an end marker");
        const std::uint8_t count = pair[0], value = pair[1];
        // A pair with a count repeats its value. In RLE4 the two halves alternate: 05 12 draws the
        // indices 1, 2, 1, 2, 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
            continue;
        }
        // A count of 0 makes the value a command: 0 ends the row, 1 ends the picture, 2 moves
        // right and up, and 3 or more is the number of literal pixels that follow.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            std::uint8_t move[2];
            if (!in.Take(move)) Fail("the compressed data ends inside a move");
            x += move[0];
            y += move[1];
        } else {
            // Two RLE4 pixels share a byte: 5 pixels take 3 bytes, and one pad byte follows. The
            // result is at most 255, which fits run.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!in.Take({run.data(), bytes})) Fail("the compressed data ends inside a run");
            for (int i = 0; i < value; ++i) {
                const std::uint8_t b = run[four ? i / 2 : i];
                put(four ? (i % 2 == 0 ? b >> 4 : b & 0xF) : b);
            }
            // Runs are padded to whole words; a missing pad shows as a missing end marker.
            in.Skip(bytes % 2);
        }
        // Once past the top row nothing more can show, so a file that ends its last row but lacks
        // the end marker still decodes.
        if (y >= h.height) break;
    }
}

}  // namespace

// The order matters: the header and the extent of the data are checked first, then the palette is
// read, and only then is the bitmap allocated.
Bitmap detail::DecodeBmpFrom(const ByteSource& source, std::int64_t max_pixels) {
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kHeadBytes)));
    if (!source.Read(0, head)) FailCutShort(source.Size(), "inside its header");
    const Bytes in(head);
    const Header h = ReadHeader(in, source.Size(), max_pixels);
    const std::uint32_t offset = in.U32(10);
    if (offset >= source.Size()) Fail("the pixel data lies beyond the end of the file");
    const bool compressed = h.compression == kRle4 || h.compression == kRle8;
    // Only plain rows have a length that follows from the header. Run-length data shows its end
    // while it is read, and DecodeRle checks it there.
    if (!compressed && RowStride(h) * h.height > source.Size() - offset) {
        FailCutShort(source.Size(), "inside the pixel data");
    }
    const std::vector<Pixel> palette = h.bits <= 8 ? ReadPalette(source, h) : std::vector<Pixel>();
    Bitmap out = Bitmap::Unfilled(h.width, h.height);
    if (compressed) {
        DecodeRle(source, offset, h, palette, out);
    } else {
        DecodeRows(source, offset, h, palette, out);
    }
    return out;
}

Bitmap DecodeBmp(std::span<const std::uint8_t> data, std::int64_t max_pixels) {
    return detail::DecodeBmpFrom(detail::MemorySource(data), max_pixels);
}

Bitmap DecodeBmp(std::span<const std::uint8_t> data) {
    return DecodeBmp(data, Bitmap::kMaxPixels);
}

}  // namespace kinetra::gfx
