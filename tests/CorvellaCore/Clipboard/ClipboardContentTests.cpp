/*
 * Checks the clipboard's value types on their own, with no database and no key. A content derives
 * its kind, identity bytes and byte count from the fields that are set, and both contents and
 * previews travel as JSON with their byte fields in Base64. The Base64 vectors therefore underpin
 * the JSON tests, and the preview tests add where a long text is cut. Expected values are written
 * out as literals, with \x escapes where the exact UTF-8 bytes matter.
 */
#include "CorvellaCore/Clipboard/Base64.h"
#include "CorvellaCore/Clipboard/ClipboardContent.h"
#include "CorvellaCore/Clipboard/ClipboardError.h"
#include "CorvellaCore/Clipboard/ClipboardPreview.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace corvella;

namespace {

// A string_view made from a bare literal ends at the first NUL, so data with a NUL inside must
// come in as a std::string built with its length.
ClipboardBytes bytes(std::string_view text) {
    return ClipboardBytes(text.begin(), text.end());
}

std::string repeated(std::string_view unit, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

} // namespace

TEST(ClipboardKindTest, TextNamesRoundTripAndUnknownTextGivesNoKind) {
    EXPECT_EQ(toString(ClipboardKind::text), "text");
    EXPECT_EQ(toString(ClipboardKind::image), "image");
    EXPECT_EQ(toString(ClipboardKind::files), "files");
    EXPECT_EQ(fromString<ClipboardKind>("files"), ClipboardKind::files);
    // The lookup is case-sensitive: a name that differs in one capital gives no kind.
    EXPECT_FALSE(fromString<ClipboardKind>("Files"));
    EXPECT_FALSE(fromString<ClipboardKind>(""));
}

TEST(ClipboardContentTest, KindIdentityAndByteCountFollowTheFieldsThatCount) {
    struct Case {
        const char* name;
        ClipboardContent content;
        ClipboardKind kind;
        std::string identity;
        std::int64_t byteCount;
    };
    // The byte counts are written as sums, one term per field or path. For the paths case that is
    // 2 for "ab", 8 for "/tmp/a b" and 7 for "/tmp/é", whose last letter takes two bytes. The
    // newline that joins the paths in the identity is not counted. Text and file identities carry
    // a prefix, while a picture's identity is its bare PNG bytes.
    const std::vector<Case> cases{
        {"text only", {.text = "hello"}, ClipboardKind::text, "text:hello", 5},
        {"paths win over text",
         {.text = "ab", .filePaths = std::vector<std::string>{"/tmp/a b", "/tmp/é"}},
         ClipboardKind::files,
         "files:/tmp/a b\n/tmp/é",
         2 + 8 + 7},
        {"png wins over text",
         {.text = "xy", .png = bytes("\x89PNG")},
         ClipboardKind::image,
         "\x89PNG",
         2 + 4},
        {"empty path list is not files",
         {.text = "t", .filePaths = std::vector<std::string>{}},
         ClipboardKind::text,
         "text:t",
         1},
        {"nothing at all is empty text", {}, ClipboardKind::text, "text:", 0},
        {"rtf and html count bytes but not identity",
         {.text = "t", .rtf = bytes("{\\rtf1}"), .html = bytes("<b>t</b>")},
         ClipboardKind::text,
         "text:t",
         1 + 7 + 8},
        {"precomposed e-acute is two bytes",
         {.text = "caf\xC3\xA9!"},
         ClipboardKind::text,
         "text:caf\xC3\xA9!",
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.content.kind(), c.kind);
        // Compared as bytes because a picture's identity need not be valid text.
        EXPECT_EQ(c.content.identity(), bytes(c.identity));
        EXPECT_EQ(c.content.byteCount(), c.byteCount);
    }
}

TEST(ClipboardContentTest, JsonLeavesAbsentFieldsOutAndRoundTrips) {
    EXPECT_EQ(ClipboardContent{.text = "hi"}.toJson(), R"({"text":"hi"})");
    // Four bytes make one full Base64 group of three and leave one over, hence the two padding
    // signs.
    EXPECT_EQ(ClipboardContent{.png = bytes("abcd")}.toJson(), R"({"png":"YWJjZA=="})");
    EXPECT_EQ(ClipboardContent{.filePaths = std::vector<std::string>{}}.toJson(), R"({"filePaths":[]})");

    // Every field is set, with values that a careless encoder would spoil: a newline and quotes
    // that JSON must escape, a character outside ASCII, a NUL in the middle of the HTML and
    // control bytes in the PNG. The HTML is given its length of 8, since the literal alone would
    // stop after "<p>".
    const ClipboardContent full{.text = "line\n\"quoted\" ☃",
                                .rtf = bytes("{\\rtf1 x}"),
                                .html = bytes(std::string("<p>\0</p>", 8)),
                                .png = bytes("\x89PNG\r\n\x1a\n"),
                                .filePaths = std::vector<std::string>{"/a", "/b/c"}};
    EXPECT_EQ(ClipboardContent::fromJson(full.toJson()), full);
    // An empty list stays a present, empty list.
    const ClipboardContent emptyPaths{.text = "x", .filePaths = std::vector<std::string>{}};
    EXPECT_EQ(ClipboardContent::fromJson(emptyPaths.toJson()), emptyPaths);
}

TEST(ClipboardContentTest, ReadingAcceptsAnyOrderAndNullsAsAbsent) {
    // The keys stand in another order than the writer's, the nulls must read as absent fields
    // rather than as wrong types, and the unknown key is skipped. The Base64 text stands for the
    // five bytes "{rtf}".
    const auto content = ClipboardContent::fromJson(
        R"({"filePaths":null,"png":null,"text":"t","rtf":"e3J0Zn0=","unknown":5})");
    EXPECT_EQ(content, (ClipboardContent{.text = "t", .rtf = bytes("{rtf}")}));
    EXPECT_EQ(ClipboardContent::fromJson("{}"), ClipboardContent{});
}

TEST(ClipboardContentTest, ReadingRejectsWrongTypesBadBase64AndNonObjects) {
    // Each of these must end in a ClipboardError, whether the fault lies in the JSON syntax, the
    // type of a member, the Base64 or the UTF-8. Callers then have one exception type to handle
    // for unreadable content.
    const std::vector<std::string> bad{
        R"({"text":5})",
        R"({"rtf":[1,2]})",
        R"({"png":"not base64!"})",
        R"({"png":"YWJjZA"})", // padding missing
        R"({"html":"YW Jj"})", // white space inside
        R"({"filePaths":"/a"})",
        R"({"filePaths":["/a",3]})",
        R"(["text"])",
        R"("text")",
        "{\"text\":\"unterminated",
        "",
        "{\"text\":\"\xC3\x28\"}", // invalid UTF-8 inside a string
    };
    for (const auto& json : bad) {
        SCOPED_TRACE(json);
        EXPECT_THROW(ClipboardContent::fromJson(json), ClipboardError);
    }
}

TEST(ClipboardContentTest, TextThatIsNotUtf8CannotBeEncoded) {
    // 0xC3 announces a two-byte sequence, but 0x28 cannot continue one. ED A0 80 would be U+D800,
    // half of a surrogate pair, and C0 AF spells "/" in two bytes where one is required. 0xFF
    // occurs nowhere in UTF-8.
    for (const std::string text :
         {"\xC3\x28", "\xED\xA0\x80" /* surrogate */, "\xC0\xAF" /* overlong */, "ok\xFF"}) {
        // PrintToString escapes the invalid bytes, so the failure message itself stays readable.
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_THROW(ClipboardContent{.text = text}.toJson(), ClipboardError);
        // The bad path stands second, so checking only the first entry of the list would not pass.
        EXPECT_THROW((ClipboardContent{.filePaths = std::vector<std::string>{"/ok", text}}.toJson()),
                     ClipboardError);
    }
}

namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores, as GoogleTest demands.
struct Base64Case {
    const char* name;
    std::string plain;
    std::string encoded;
};

class Base64VectorTest : public ::testing::TestWithParam<Base64Case> {};

} // namespace

TEST_P(Base64VectorTest, EncodesWithPaddingAndDecodesBack) {
    const Base64Case& c = GetParam();
    EXPECT_EQ(Base64::encode(bytes(c.plain)), c.encoded);
    EXPECT_EQ(Base64::decode(c.encoded), bytes(c.plain));
}

// The lengths from 0 to 6 go through each remainder of division by three, and so through each form
// of padding. The bytes FB FF reach the last two signs of the alphabet: their bits split into 62,
// 63 and 60, which gives "+", "/" and "8".
INSTANTIATE_TEST_SUITE_P(Vectors, Base64VectorTest,
                         ::testing::Values(Base64Case{"empty", "", ""}, Base64Case{"f", "f", "Zg=="},
                                           Base64Case{"fo", "fo", "Zm8="}, Base64Case{"foo", "foo", "Zm9v"},
                                           Base64Case{"foob", "foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "fooba", "Zm9vYmE="},
                                           Base64Case{"foobar", "foobar", "Zm9vYmFy"},
                                           Base64Case{"highBytes", "\xFB\xFF", "+/8="}),
                         [](const ::testing::TestParamInfo<Base64Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(Base64Test, DecodesStrictly) {
    // Besides missing, surplus or misplaced padding, line ends and the URL alphabet, the decoder
    // refuses leftover bits that are not zero. "Zg==" encodes "f"; "Zh==" would give the same byte
    // but sets a bit that belongs to no byte. Refusing it leaves one accepted spelling for each
    // value.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v\n", "-_8=", "Zh==", "Zm9=", "=Zg="})
        EXPECT_FALSE(Base64::decode(bad)) << bad;
}

TEST(ClipboardPreviewTest, CutsAtGraphemeClustersNeverInsideOne) {
    const std::string flag = "\xF0\x9F\x87\xBB\xF0\x9F\x87\xB3";               // regional indicators V N
    const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // woman ZWJ girl
    const std::string eAcute = "e\xCC\x81";                                    // e + combining acute

    // The limit is 2000 characters as a reader sees them, not bytes or code points. One flag takes
    // 8 bytes, so 16,000 bytes are kept here. The flags form one unbroken row of regional
    // indicators, which the cut must count in pairs.
    EXPECT_EQ(ClipboardPreview(repeated(flag, 2001)).text, repeated(flag, 2000));
    EXPECT_EQ(ClipboardPreview(repeated(family, 2001)).text, repeated(family, 2000));
    EXPECT_EQ(ClipboardPreview(repeated(eAcute, 2500)).text, repeated(eAcute, 2000));
    EXPECT_EQ(ClipboardPreview(repeated("a", 2000)).text, repeated("a", 2000));
    // A text exactly at the limit comes through whole.
    EXPECT_EQ(ClipboardPreview(repeated(flag, 2000)).text, repeated(flag, 2000));
    // 1500 times "ab" is 3000 characters, of which 2000 remain, or 1000 pairs.
    EXPECT_EQ(ClipboardPreview(repeated("ab", 1500)).text, repeated("ab", 1000));
    // CR LF is one character.
    EXPECT_EQ(ClipboardPreview(repeated("\r\n", 2001)).text, repeated("\r\n", 2000));
    // Nothing is trimmed.
    EXPECT_EQ(ClipboardPreview("  x  ").text, "  x  ");
}

TEST(ClipboardPreviewTest, MalformedBytesAreCountedAndKeptNotFatal) {
    // Each 0xFF counts as one character of one byte, so the cut at 2000 characters leaves 2000
    // bytes.
    const std::string text = repeated("\xFF", 2100);
    EXPECT_EQ(ClipboardPreview(text).text.size(), 2000u);
}

TEST(ClipboardPreviewTest, JsonRequiresTextAndKeepsStoredTextUncut) {
    const ClipboardPreview withThumbnail("3 × 4", bytes("png"));
    EXPECT_EQ(withThumbnail.toJson(), R"({"text":"3 × 4","thumbnail":"cG5n"})");
    EXPECT_EQ(ClipboardPreview::fromJson(withThumbnail.toJson()), withThumbnail);
    EXPECT_EQ(ClipboardPreview("plain").toJson(), R"({"text":"plain"})");
    EXPECT_EQ(ClipboardPreview::fromJson(R"({"thumbnail":null,"text":"t"})"), ClipboardPreview("t"));

    // A stored preview longer than the limit is taken as stored.
    const std::string longText = repeated("a", 2500);
    // The limit applies in the constructor only. Reading must not cut again, or a stored preview
    // would change by being loaded.
    const auto decoded = ClipboardPreview::fromJson(nlohmann::json{{"text", longText}}.dump());
    EXPECT_EQ(decoded.text, longText);

    // A null thumbnail reads as absent, but text is required, so a null there is an error.
    for (const char* bad : {R"({})", R"({"text":null})", R"({"text":1})", R"({"text":"t","thumbnail":"%%"})",
                            R"({"text":"t","thumbnail":7})"})
        EXPECT_THROW(ClipboardPreview::fromJson(bad), ClipboardError) << bad;
}
