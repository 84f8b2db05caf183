#include "platform/gfx/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "platform/error.h"
#include "platform/files/encoding.h"
#include "platform/gfx/font_files.h"

namespace kinetra::gfx::detail {
namespace {

// One FreeType face per font file, shared by every size made from it.
class FontLibrary {
  public:
    FontLibrary() {
        if (FT_Init_FreeType(&library_) != 0) throw Error("FreeType could not be initialised");
        StartFontFiles();
    }
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    FT_Library Library() const { return library_; }

    using Match = FontFile;

    // The font for a family name and style. Asking fontconfig takes most of a millisecond,
    // so each answer is kept: a name of an installed family is asked once, and so are the
    // first kMostUnlistedNames names of no installed family (aliases fontconfig may know).
    // Windows' own families, which its aliases map ("Arial" to Liberation Sans), are always
    // asked. Any later unlisted name takes the font of a family
    // nobody has, at the cost of a look-up in the list: a page of thousands of made-up
    // family names is drawn as fast as one of a single family.
    const Match& Find(const std::string& utf8_name, bool bold, bool italic) {
        const std::string family = Folded(utf8_name);
        const auto key = std::make_tuple(family, bold, italic);
        if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
        if (!Listed(family) && !IsWindowsFamily(family)) {
            if (unlisted_asked_ >= kMostUnlistedNames) return Fallback(bold, italic);
            ++unlisted_asked_;
        }
        return resolved_.emplace(key, Resolve(utf8_name, bold, italic)).first->second;
    }

    FT_Face Face(const Match& match) {
        auto key = std::make_pair(match.file, match.index);
        auto it = faces_.find(key);
        if (it != faces_.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library_, match.file.c_str(), match.index, &face) != 0) {
            throw Error("Font file '" + Utf8ToCp1252(match.file) + "' cannot be read");
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        faces_.emplace(key, face);
        return face;
    }

  private:
    // Names fontconfig was asked for that no installed family has; enough for the few
    // aliases a lesson names.
    static constexpr int kMostUnlistedNames = 64;

    // Lessons are made on Windows and name its fonts, which fontconfig's aliases map to
    // their look-alikes: these are always asked, however many other names came before.
    static bool IsWindowsFamily(const std::string& family) {
        static constexpr std::string_view kFamilies[] = {
            "arial",         "arial black",     "comic sans ms",
            "courier",       "courier new",     "georgia",
            "helvetica",     "impact",          "lucida console",
            "ms sans serif", "ms serif",        "symbol",
            "tahoma",        "times new roman", "trebuchet ms",
            "verdana",       "wingdings",       "calibri",
            "cambria",       "times",           "lucida sans unicode"};
        return std::find(std::begin(kFamilies), std::end(kFamilies), family) != std::end(kFamilies);
    }

    // fontconfig compares family names without regard to case.
    static std::string Folded(const std::string& utf8_name) {
        std::string folded = utf8_name;
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }

    bool Listed(const std::string& family) {
        if (!listed_) {
            listed_ = true;
            families_ = FontFamilies();
        }
        return families_.contains(family);
    }

    const Match& Fallback(bool bold, bool italic) {
        const auto key = std::make_pair(bold, italic);
        if (auto it = fallbacks_.find(key); it != fallbacks_.end()) return it->second;
        // A name no family has, so fontconfig answers with its defaults.
        return fallbacks_.emplace(key, Resolve("", bold, italic)).first->second;
    }

    Match Resolve(const std::string& utf8_name, bool bold, bool italic) {
        Match match = MatchFontFile(utf8_name, bold, italic);
        if (match.file.empty()) throw Error("No font found for '" + utf8_name + "'");
        return match;
    }

    FT_Library library_ = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
    bool listed_ = false;
    std::set<std::string> families_;
    std::map<std::tuple<std::string, bool, bool>, Match> resolved_;
    std::map<std::pair<bool, bool>, Match> fallbacks_;
    int unlisted_asked_ = 0;
};

FontLibrary& Library() {
    // Lives until the program ends: faces and sizes are handed out by reference.
    static FontLibrary* library = new FontLibrary();
    return *library;
}

int RoundUpPixels(FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}

// Glyphs up to 256 x 256 pixels are kept: text up to about 140 points on the screen and
// 45 points on paper. Larger ones are rasterised at every use.
constexpr std::size_t kLargestKeptGlyphBytes = std::size_t{64} << 10;
// What a font costs besides its glyphs: FreeType's size object with its hinting state.
constexpr std::size_t kFontOverheadBytes = std::size_t{16} << 10;
// FreeType's spans carry 16-bit columns.
constexpr int kWidestSpanTarget = 32767;

}  // namespace

struct SizedFont::Impl {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    bool embolden = false;  // the family has no bold face: thicken the regular one
    bool slant = false;     // the family has no italic face: shear the upright one

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        if (size != nullptr) FT_Done_Size(size);
    }

    bool Load(FT_UInt glyph_index) {
        FT_Activate_Size(size);
        if (FT_Load_Glyph(face, glyph_index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return false;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
        if (embolden) FT_GlyphSlot_Embolden(face->glyph);
        if (slant) FT_GlyphSlot_Oblique(face->glyph);
        return true;
    }
    FT_UInt Index(std::uint8_t byte) const {
        return FT_Get_Char_Index(face, Cp1252ToCodePoint(byte));
    }
};

SizedFont::SizedFont(std::unique_ptr<Impl> impl, const FontMetrics* known)
    : impl_(std::move(impl)), bytes_(kFontOverheadBytes) {
    metrics_ = known != nullptr ? *known : MeasureMetrics();
}

FontMetrics SizedFont::MeasureMetrics() {
    FT_Face face = impl_->face;
    const FT_Size_Metrics& m = impl_->size->metrics;
    int ascent = RoundUpPixels(m.ascender);
    int descent = RoundUpPixels(-m.descender);
    // Windows takes a TrueType font's height from its VDMX table: the extremes of the hinted
    // glyphs of its character set at each size. Liberation has no such table, so we measure
    // the same extremes over the glyphs of Windows-1252. Arial 10 is 16 pixels high only so.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte >= 0x7F && byte < 0xA0) continue;
        const FT_UInt index = impl_->Index(static_cast<std::uint8_t>(byte));
        if (index == 0 || !impl_->Load(index)) continue;
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        ascent = std::max(ascent, RoundUpPixels(box.yMax));
        descent = std::max(descent, RoundUpPixels(-box.yMin));
    }
    FontMetrics metrics;
    metrics.Ascent = ascent;
    metrics.Descent = descent;
    const double scale = static_cast<double>(m.y_ppem) / std::max<int>(face->units_per_EM, 1);
    metrics.UnderlineOffset =
        std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
    metrics.UnderlineThickness =
        std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
    return metrics;
}

SizedFont::~SizedFont() = default;

void SizedFont::Measure(std::uint8_t byte) {
    states_[byte] = GlyphState::Empty;
    if (!impl_->Load(impl_->Index(byte))) return;
    FT_GlyphSlot ft = impl_->face->glyph;
    advances_[byte] = static_cast<int>((ft->advance.x + 32) >> 6);
    FT_BBox box;
    FT_Outline_Get_CBox(&ft->outline, &box);
    const std::uint64_t width =
        static_cast<std::uint64_t>((box.xMax + 63) / 64 - box.xMin / 64 + 1);
    const std::uint64_t height =
        static_cast<std::uint64_t>((box.yMax + 63) / 64 - box.yMin / 64 + 1);
    if (width * height > kLargestKeptGlyphBytes) {
        states_[byte] = GlyphState::TooLarge;
        return;
    }
    if (FT_Render_Glyph(ft, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bits = ft->bitmap;
    if (bits.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    auto glyph = std::make_unique<GlyphImage>();
    glyph->Left = ft->bitmap_left;
    glyph->Top = ft->bitmap_top;
    glyph->Width = static_cast<int>(bits.width);
    glyph->Height = static_cast<int>(bits.rows);
    glyph->Coverage.resize(static_cast<std::size_t>(glyph->Width) * glyph->Height);
    for (int y = 0; y < glyph->Height; ++y) {
        const unsigned char* row = bits.buffer + static_cast<std::ptrdiff_t>(y) * bits.pitch;
        std::memcpy(glyph->Coverage.data() + static_cast<std::size_t>(y) * glyph->Width, row,
                    static_cast<std::size_t>(glyph->Width));
    }
    bytes_ += sizeof(GlyphImage) + glyph->Coverage.size();
    glyphs_[byte] = std::move(glyph);
    states_[byte] = GlyphState::Cached;
}

int SizedFont::Advance(std::uint8_t byte) {
    if (states_[byte] == GlyphState::Unknown) Measure(byte);
    return advances_[byte];
}

const GlyphImage* SizedFont::CachedGlyph(std::uint8_t byte) {
    if (states_[byte] == GlyphState::Unknown) Measure(byte);
    return glyphs_[byte].get();
}

namespace {

struct SpanTarget {
    const SpanFunction* span;
};

// FreeType's y grows upwards from the baseline, which lies on the target's top edge while
// rendering: its row r spans y from -r - 1 to -r.
void EmitSpans(int y, int count, const FT_Span* spans, void* user) {
    const SpanFunction& span = *static_cast<SpanTarget*>(user)->span;
    for (int i = 0; i < count; ++i)
        span(-1 - y, spans[i].x, spans[i].len, spans[i].coverage);
}

}  // namespace

void SizedFont::RenderClipped(std::uint8_t byte, int x, int baseline, int width, int height,
                              const SpanFunction& span) {
    if (states_[byte] != GlyphState::TooLarge || !impl_->Load(impl_->Index(byte))) return;
    FT_Outline& outline = impl_->face->glyph->outline;
    // Move the glyph so that the target's top left corner is the origin.
    FT_Outline_Translate(&outline, static_cast<FT_Pos>(x) * 64,
                         -static_cast<FT_Pos>(baseline) * 64);
    width = std::min(width, kWidestSpanTarget);
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    if (box.xMax <= 0 || box.xMin >= static_cast<FT_Pos>(width) * 64 ||
        box.yMax <= -static_cast<FT_Pos>(height) * 64 || box.yMin >= 0) {
        return;  // nothing of it lands on the target
    }
    SpanTarget target{&span};
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = EmitSpans;
    params.user = &target;
    params.clip_box = {0, -static_cast<FT_Pos>(height), static_cast<FT_Pos>(width), 0};
    FT_Outline_Render(Library().Library(), &outline, &params);
}

namespace {

// The kept fonts, most recently used first, within kFontCacheBytes.
class FontCache {
  public:
    using Key = std::tuple<std::string, int, bool, bool>;

    SizedFont* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        fonts_.splice(fonts_.begin(), fonts_, it->second);
        return it->second->second.get();
    }

    // A font that was let go is made again at its next use; its metrics, which take the
    // longest to make, are remembered apart, so that a page of more fonts than the budget
    // holds is not measured again at every draw.
    const FontMetrics* KnownMetrics(const Key& key) const {
        auto it = metrics_.find(key);
        return it == metrics_.end() ? nullptr : &it->second;
    }

    // Keeps font as the most recent one and lets the oldest ones go while the fonts take more
    // than the budget; the new one always stays.
    SizedFont& Add(const Key& key, std::unique_ptr<SizedFont> font) {
        if (metrics_.size() >= kMostKnownMetrics) metrics_.clear();
        metrics_.emplace(key, font->Metrics());
        fonts_.emplace_front(key, std::move(font));
        index_[key] = fonts_.begin();
        std::size_t bytes = Bytes();
        while (bytes > kFontCacheBytes && fonts_.size() > 1) {
            bytes -= fonts_.back().second->Bytes();
            index_.erase(fonts_.back().first);
            fonts_.pop_back();
        }
        return *fonts_.front().second;
    }

    std::size_t Bytes() const {
        std::size_t bytes = 0;
        for (const auto& entry : fonts_)
            bytes += entry.second->Bytes();
        return bytes;
    }

  private:
    // About 100 bytes each.
    static constexpr std::size_t kMostKnownMetrics = 1 << 16;

    std::map<Key, FontMetrics> metrics_;
    std::list<std::pair<Key, std::unique_ptr<SizedFont>>> fonts_;
    std::map<Key, decltype(fonts_)::iterator> index_;
};

FontCache& Fonts() {
    // Lives until the program ends, as the library whose faces its fonts use.
    static FontCache* cache = new FontCache();
    return *cache;
}

}  // namespace

std::size_t KeptFontBytes() {
    return Fonts().Bytes();
}

SizedFont& FindFont(const std::string& name, int pixels_per_em, bool bold, bool italic) {
    FontCache* cache = &Fonts();
    FontLibrary& library = Library();
    // Fonts are kept by the file they come from: every name that falls back to one family
    // shares its sizes and their metrics.
    const FontLibrary::Match& match = library.Find(Cp1252ToUtf8(name), bold, italic);
    const FontCache::Key key{match.file + '#' + std::to_string(match.index), pixels_per_em, bold,
                             italic};
    if (SizedFont* font = cache->Find(key)) return *font;

    auto impl = std::make_unique<SizedFont::Impl>();
    impl->face = library.Face(match);
    impl->embolden = bold && (impl->face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    impl->slant = italic && (impl->face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    if (FT_New_Size(impl->face, &impl->size) != 0) {
        impl->size = nullptr;
        throw Error("Font size cannot be made");
    }
    FT_Activate_Size(impl->size);
    if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixels_per_em)) != 0) {
        throw Error("Font '" + name + "' has no size " + std::to_string(pixels_per_em));
    }
    return cache->Add(key, std::make_unique<SizedFont>(std::move(impl), cache->KnownMetrics(key)));
}

}  // namespace kinetra::gfx::detail
