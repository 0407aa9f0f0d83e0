#include "CorvellaCore/Extract/ZipNames.h"

#include <gtest/gtest.h>

using namespace corvella;
using ZipNames::Script;

namespace {

// What 7-Zip shows for a name stored in `encoding`: its bytes read as code page 437.
std::string readAsCp437(const std::string& text, ZipEncoding encoding) {
    auto bytes = ZipNames::encode(text, encoding);
    EXPECT_TRUE(bytes.has_value()) << text;
    auto shown = ZipNames::decode(bytes.value_or(""), ZipEncoding::cp437);
    return shown.value_or("");
}

TEST(ZipNamesTest, ConvertersStopAtBytesWithoutMeaning) {
    // Bytes without a meaning fail the whole reading rather than becoming a substitute character.
    EXPECT_EQ(ZipNames::decode("a\x80"
                               "b",
                               ZipEncoding::cp932),
              std::nullopt);
    EXPECT_EQ(ZipNames::decode("\xFF", ZipEncoding::cp932), std::nullopt);
    // ICU fills the holes of some single-byte tables with private-use characters; those score as
    // symbols, so such a reading still loses.
    EXPECT_EQ(ZipNames::decode("\xDB", ZipEncoding::cp874), "\uF8C1");
    EXPECT_LT(ZipNames::score("\uF8C1", ZipEncoding::cp874), 0);
    EXPECT_EQ(ZipNames::decode("\x81", ZipEncoding::cp932), std::nullopt);
    EXPECT_EQ(ZipNames::decode("\xC3(", ZipEncoding::utf8), std::nullopt);
    EXPECT_EQ(ZipNames::encode("\u4E2D", ZipEncoding::cp437), std::nullopt);
    // The table choices the candidates rest on.
    EXPECT_EQ(ZipNames::decode("\x80", ZipEncoding::cp874), "\u20AC");
    EXPECT_EQ(ZipNames::decode("\xC4\xDA", ZipEncoding::cp437), "\u2500\u250C");
    EXPECT_EQ(ZipNames::decode("\x8F\xA2", ZipEncoding::cp866), "\u041F\u0432");
    EXPECT_EQ(ZipNames::decode("\x83\x65", ZipEncoding::cp932), "\u30C6");
    EXPECT_EQ(ZipNames::decode("\xA4\xA4", ZipEncoding::cp950), "\u4E2D");
    EXPECT_EQ(ZipNames::decode("\xD6\xD0", ZipEncoding::gb18030), "\u4E2D");
    EXPECT_EQ(ZipNames::decode("\xB0\xA1", ZipEncoding::cp949), "\uAC00");
}

TEST(ZipNamesTest, Utf8ReadsExactlyTheWellFormedNames) {
    // Well-formed UTF-8 reads as itself, at each boundary of the encoding's forms.
    for (const std::string name : {"\u0080", "\u07FF", "\u0800", "\uD7FF", "\uE000", "\uFFFD", "\uFFFF",
                                   "\U00010000", "\U0010FFFF", "r\u00E9sum\u00E9 \u6771\u4EAC.txt"})
        EXPECT_EQ(ZipNames::decode(name, ZipEncoding::utf8), name) << name;
    // Everything else is no UTF-8 at all, and a name in it is read as code page 437 instead.
    for (const std::string bytes :
         {"\x80", "a\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "\xED\xA0\x80",
          "\xED\xBF\xBF", "\xED\xA0\xBD\xED\xB8\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFE", "\xFF",
          "\xE2\x82", "\xF0\x9F\x98", "\xE2\x82x", "\xC3"})
        EXPECT_EQ(ZipNames::decode(bytes, ZipEncoding::utf8), std::nullopt) << testing::PrintToString(bytes);
}

TEST(ZipNamesTest, StoredBytesOnlyForNonAsciiNames) {
    EXPECT_EQ(ZipNames::storedBytes("plain name.txt"), std::nullopt);
    EXPECT_EQ(ZipNames::storedBytes("\u00E9t\u00E9"), std::optional<std::string>("\x82t\x82"));
    // Decomposed input is composed before it is written back.
    EXPECT_EQ(ZipNames::storedBytes("e\u0301"), std::optional<std::string>("\x82"));
    EXPECT_EQ(ZipNames::storedBytes("\u4E2D"), std::nullopt);
}

TEST(ZipNamesTest, PlainAsciiNamesNeverNeedRecovering) {
    // The extractor passes over plain ASCII names without weighing them, which holds only while
    // every ASCII byte reads as itself in UTF-8 and has no stored bytes, including the control
    // characters that code page 437 maps elsewhere (0x1A, 0x1C, 0x7F).
    for (int byte = 0x01; byte < 0x80; ++byte) {
        if (byte == '/')
            continue;
        const std::string name = "a" + std::string(1, static_cast<char>(byte)) + "b";
        EXPECT_EQ(ZipNames::storedBytes(name), std::nullopt) << byte;
        EXPECT_EQ(ZipNames::decode(name, ZipEncoding::utf8), name) << byte;
        for (ZipEncoding encoding : {ZipEncoding::utf8, ZipEncoding::cp437, ZipEncoding::cp932})
            EXPECT_EQ(ZipNames::recovered(name, encoding), std::nullopt) << byte;
    }
    EXPECT_EQ(ZipNames::encoding({"a\x1A", "\x7F", "plain.txt"}, {"ja"}), std::nullopt);
}

TEST(ZipNamesTest, CandidateOrderFollowsPreferredLanguages) {
    using enum ZipEncoding;
    EXPECT_EQ(ZipNames::ordered({}), (std::vector<ZipEncoding>{cp1258, cp932, gb18030, cp949, cp950, cp866,
                                                               cp1251, cp874, cp852, cp850}));
    EXPECT_EQ(
        ZipNames::ordered({"zh-Hant-TW"}),
        (std::vector<ZipEncoding>{gb18030, cp950, cp1258, cp932, cp949, cp866, cp1251, cp874, cp852, cp850}));
    EXPECT_EQ(
        ZipNames::ordered({"ru", "pl-PL", "ja"}),
        (std::vector<ZipEncoding>{cp866, cp1251, cp852, cp932, cp1258, gb18030, cp949, cp950, cp874, cp850}));
    EXPECT_EQ(ZipNames::ordered({"jav"}).front(), cp1258);
}

TEST(ZipNamesTest, ScoreUnits) {
    EXPECT_EQ(ZipNames::score("Plain ASCII NAME v2.txt", ZipEncoding::cp437), 0);
    EXPECT_EQ(ZipNames::score("\u30C6", ZipEncoding::cp932), 3);             // kana counts in Shift_JIS
    EXPECT_EQ(ZipNames::score("\u30C6", ZipEncoding::gb18030), 0);           // and nowhere else
    EXPECT_EQ(ZipNames::score("\u8CC7", ZipEncoding::cp1251), 2);            // kanji everywhere
    EXPECT_EQ(ZipNames::score("\u2500", ZipEncoding::cp437), -2);            // box drawing
    EXPECT_EQ(ZipNames::score("\u300C\u3001\u3000", ZipEncoding::cp932), 0); // name punctuation
    EXPECT_EQ(ZipNames::score("\u8CC7\u30C6", ZipEncoding::cp932), 5);       // kanji with kana: one script
    EXPECT_EQ(ZipNames::score("a\u0431", ZipEncoding::cp1251), 1 - 2);       // Latin with Cyrillic
    EXPECT_EQ(ZipNames::score("Caf\u00E9", ZipEncoding::cp850), 1);
    EXPECT_EQ(ZipNames::score("caF\u00E9", ZipEncoding::cp850), 1 - 2);  // inner capital
    EXPECT_EQ(ZipNames::score("cafe\u0301", ZipEncoding::cp850), 1 + 1); // a mark that composes
    EXPECT_EQ(ZipNames::score("\uAC00", ZipEncoding::cp949), 3);         // common Hangul
    EXPECT_EQ(ZipNames::score("\uAC02", ZipEncoding::cp949), 0);         // rare syllable
    EXPECT_EQ(ZipNames::score("\u0402", ZipEncoding::cp1251), 0);        // uncommon Cyrillic
    EXPECT_EQ(ZipNames::script(U'\uFF21'), Script::han);
    EXPECT_EQ(ZipNames::script(U'\uFF71'), Script::halfwidthKana);
    EXPECT_EQ(ZipNames::script(U'\u1EA0'), Script::latin);
}

struct RecoveryCase {
    const char* label;
    std::vector<std::string> original;
    ZipEncoding storedIn;
    std::vector<std::string> languages;
    ZipEncoding expected;
};

TEST(ZipNamesTest, FindsTheCodePageAndRecoversEachName) {
    const RecoveryCase cases[] = {
        {"Japanese",
         {"\u8CC7\u6599", "\u30C6\u30B9\u30C8\u8CC7\u6599.txt"},
         ZipEncoding::cp932,
         {"en"},
         ZipEncoding::cp932},
        {"Russian DOS",
         {"\u041F\u0440\u0438\u0432\u0435\u0442.txt", "\u041E\u0442\u0447\u0435\u0442"},
         ZipEncoding::cp866,
         {"ru"},
         ZipEncoding::cp866},
        {"Simplified Chinese",
         {"\u4E2D\u6587\u6587\u6863.txt"},
         ZipEncoding::gb18030,
         {"zh-Hans"},
         ZipEncoding::gb18030},
        {"Korean", {"\uD55C\uAD6D\uC5B4 \uBB38\uC11C.txt"}, ZipEncoding::cp949, {"ko"}, ZipEncoding::cp949},
    };
    for (const RecoveryCase& c : cases) {
        std::vector<std::string> shown;
        for (const std::string& name : c.original)
            shown.push_back(readAsCp437(name, c.storedIn));
        EXPECT_EQ(ZipNames::encoding(shown, c.languages), c.expected) << c.label;
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(ZipNames::recovered(shown[i], c.expected), c.original[i]) << c.label;
    }
}

TEST(ZipNamesTest, LeavesNamesAloneWhenNothingReadsBetter) {
    EXPECT_EQ(ZipNames::encoding({"readme.txt", "src"}, {"ja"}), std::nullopt);
    // Names that really are code page 437 (accented Latin) already read best.
    EXPECT_EQ(ZipNames::encoding({"R\u00E9sum\u00E9.txt", "Caf\u00E9"}, {"en"}), std::nullopt);
    // A name that is correct stays as it is even when the archive's encoding is found.
    const std::string japanese = readAsCp437("\u30C6\u30B9\u30C8", ZipEncoding::cp932);
    EXPECT_EQ(ZipNames::recovered("readme.txt", ZipEncoding::cp932), std::nullopt);
    EXPECT_EQ(ZipNames::recovered("Caf\u00E9", ZipEncoding::cp932), std::nullopt);
    EXPECT_EQ(ZipNames::recovered(japanese, ZipEncoding::cp932), "\u30C6\u30B9\u30C8");
}

TEST(ZipNamesTest, UnmarkedUtf8NamesComeBackWithoutScoring) {
    const std::string shown = readAsCp437("caf\u00E9 \u65E5\u672C.txt", ZipEncoding::utf8);
    EXPECT_EQ(ZipNames::encoding({shown, "plain"}, {"de"}), ZipEncoding::utf8);
    EXPECT_EQ(ZipNames::recovered(shown, ZipEncoding::utf8), "caf\u00E9 \u65E5\u672C.txt");
}

TEST(ZipNamesTest, ARecoveredNameNeverBecomesAPath) {
    const std::string shown = readAsCp437("\u30C6", ZipEncoding::cp932) + "/";
    EXPECT_EQ(ZipNames::recovered(shown, ZipEncoding::cp932), std::nullopt);
}

} // namespace
