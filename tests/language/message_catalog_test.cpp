// The catalog reader of the builds whose C library cannot read gettext catalogs: the build
// tree's own catalogs, both byte orders, and damaged files that must read as empty.
#include "platform/language/message_catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace kinetra {
namespace {

// Checks MessageCatalog against the build tree's German catalog and against catalogs that
// MakeCatalog assembles in memory. The built bytes go through Parse in both byte orders, then with
// single words overwritten or the end cut off. Lookups are tested for null before they are
// dereferenced, and damage shows as a Size of 0.
const std::string kGermanCatalog =
    std::string(KINETRA_TEST_LOCALE_DIR) + "/de/LC_MESSAGES/kinetra.mo";

// A catalog as msgfmt lays it out: header, the two tables, then the strings.
std::string MakeCatalog(const std::vector<std::pair<std::string, std::string>>& texts,
                        bool bigEndian) {
    std::string out;
    // Appends four bytes in the chosen order: 28 becomes 1C 00 00 00 in little-endian, 00 00 00 1C
    // in big-endian.
    auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    const auto count = static_cast<std::uint32_t>(texts.size());
    // The seven header words take 28 bytes and each table entry 8 (length, offset). With one text
    // the translations table starts at 36 and the strings at 44.
    const std::uint32_t originals = 28, translations = originals + 8 * count;
    std::uint32_t at = translations + 8 * count;
    std::string strings;
    std::vector<std::uint32_t> table;
    for (const bool original : {true, false}) {
        for (const auto& [from, to] : texts) {
            const std::string& text = original ? from : to;
            // The length leaves out the closing NUL, and the offset must be taken before the text
            // is appended, while strings still ends where this text begins.
            table.push_back(static_cast<std::uint32_t>(text.size()));
            table.push_back(at + static_cast<std::uint32_t>(strings.size()));
            strings += text;
            strings.push_back('\0');
        }
    }
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);  // no hash table
    word(0);
    for (const std::uint32_t value : table)
        word(value);
    return out + strings;
}

TEST(MessageCatalog, ReadsTheBuildTreesCatalogAsGettextDoes) {
    const MessageCatalog catalog = MessageCatalog::Read(kGermanCatalog);
    ASSERT_NE(catalog.Find("unknown option %1"), nullptr);
    EXPECT_EQ(*catalog.Find("unknown option %1"), "unbekannte Option %1");
    // Windows-1252 as stored: the catalogs are compiled so.
    ASSERT_NE(catalog.Find("Cannot watch the lesson for changes: %1"), nullptr);
    EXPECT_EQ(*catalog.Find("Cannot watch the lesson for changes: %1"),
              "Die Lektion kann nicht auf \xC4nderungen beobachtet werden: %1");
    EXPECT_EQ(catalog.Find("No such text"), nullptr);
    // The header is stored under the empty text; it is no translation.
    EXPECT_EQ(catalog.Find(""), nullptr);
}

TEST(MessageCatalog, BothByteOrdersAndPluralForms) {
    // The plural strings need explicit lengths, 7 + 1 + 8 = 16 and 8 + 1 + 9 = 18, because
    // construction from a plain literal would stop at the inner NUL.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"", "Content-Type: text/plain; charset=CP1252\n"},
        {"one file", "eine Datei"},
        // A plural entry: the singular finds the first form.
        {std::string("%1 page\0%1 pages", 16), std::string("%1 Seite\0%1 Seiten", 18)},
    };
    for (const bool bigEndian : {false, true}) {
        const MessageCatalog catalog = MessageCatalog::Parse(MakeCatalog(texts, bigEndian));
        // Three entries count as two: the header under the empty text is left out, and a plural
        // pair is one text.
        EXPECT_EQ(catalog.Size(), 2u) << bigEndian;
        ASSERT_NE(catalog.Find("one file"), nullptr) << bigEndian;
        EXPECT_EQ(*catalog.Find("one file"), "eine Datei");
        ASSERT_NE(catalog.Find("%1 page"), nullptr) << bigEndian;
        EXPECT_EQ(*catalog.Find("%1 page"), "%1 Seite");
    }
}

TEST(MessageCatalog, ADamagedOrMissingFileIsAnEmptyCatalog) {
    const std::string good = MakeCatalog({{"one file", "eine Datei"}}, false);
    // The undamaged bytes must yield their one text first, or the zeros below would prove nothing.
    ASSERT_EQ(MessageCatalog::Parse(good).Size(), 1u);
    auto withWord = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Offsets into the 64 bytes of good: 0 magic, 8 count, 12 start of the originals table, 28 and
    // 32 length and offset of the first original. Cutting 5 bytes leaves 59, inside "eine Datei",
    // which occupies 53 to 62.
    const Case cases[] = {
        {"empty", ""},
        {"a header cut short", good.substr(0, 12)},
        {"no catalog's magic", withWord(0, 0x12345678)},
        {"more texts than the file could hold", withWord(8, 0xFFFFFFFF)},
        {"a table past the end", withWord(12, 0xFFFFFFF0)},
        {"a string past the end", withWord(32, 0x7FFFFFFF)},
        {"a string longer than the file", withWord(28, 0xFFFFFFFF)},
        {"strings cut off", good.substr(0, good.size() - 5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageCatalog::Parse(c.bytes).Size(), 0u) << c.what;
    }
    EXPECT_EQ(MessageCatalog::Read(kGermanCatalog + ".missing").Size(), 0u);
}

}  // namespace
}  // namespace kinetra
