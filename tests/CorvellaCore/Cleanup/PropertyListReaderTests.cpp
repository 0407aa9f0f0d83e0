#include "CorvellaCore/Cleanup/PropertyListReader.h"

#include "tests/support/PropertyListFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace corvella {
namespace {

using Dict = PropertyValue::Dictionary;

// A binary property list written byte by byte: `objects` in order (object i at index i), the
// first one the root, references and offsets four bytes wide.
std::string binaryList(const std::vector<std::string>& objects) {
    const auto bigEndian = [](std::uint64_t value, int width) {
        std::string bytes;
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xff);
        return bytes;
    };
    std::string list = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(list.size());
        list += object;
    }
    const auto table = list.size();
    for (const auto offset : offsets)
        list += bigEndian(offset, 4);
    list += std::string(6, '\0') + '\x04' + '\x04';
    list += bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return list;
}

// A reference to object `index`, as containers hold them.
std::string ref(std::uint32_t index) {
    return {static_cast<char>(index >> 24), static_cast<char>(index >> 16), static_cast<char>(index >> 8),
            static_cast<char>(index)};
}

// A dictionary of one entry whose key and value are objects 1 and 2.
std::string oneEntryDictionary() {
    return "\xd1" + ref(1) + ref(2);
}

const std::string asciiKey = std::string("\x52") + "ab";
// "a", NUL, "b" in the list's two string forms.
const std::string utf16WithNul("\x63\x00\x61\x00\x00\x00\x62", 7);
const std::string asciiWithNul("\x53\x61\x00\x62", 4);

const char* const xmlStart = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";

TEST(PropertyListReaderTest, ReadsBothFormsAlike) {
    const Dict info{{"CFBundleIdentifier", "com.example.Editor"},
                    {"CFBundleName", "Éditeur"},
                    {"Count", 3},
                    {"Ratio", 0.5},
                    {"Flag", true},
                    {"List", PropertyValue::Array{"a", Dict{{"k", "v"}}}},
                    {"Blob", PropertyValue::Data{1, 2, 0, 255}}};
    for (const auto format : {test::PlistFormat::xml, test::PlistFormat::binary}) {
        SCOPED_TRACE(format == test::PlistFormat::xml ? "xml" : "binary");
        const auto read = PropertyListReader::dictionary(test::plistBytes(info, format));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, info);
    }
}

TEST(PropertyListReaderTest, DatesCountFrom1970) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>When</key><date>2001-01-02T00:00:00Z</date></dict></plist>)";
    const auto read = PropertyListReader::dictionary(xml);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at("When").doubleValue(), 978307200.0 + 86400.0);
}

TEST(PropertyListReaderTest, RefusesWhatIsNotAReadableDictionary) {
    const auto array = test::plistBytes(PropertyValue::Array{"a"}, test::PlistFormat::binary);
    auto truncated = test::plistBytes(Dict{{"CFBundleIdentifier", "com.example.x"}}, test::PlistFormat::binary);
    truncated.resize(truncated.size() / 2);
    const std::string cases[] = {
        "",
        "{ CFBundleIdentifier = com.example.x; }", // the old text form is not read
        "<plist><dict><key>a</key>",
        "bplist00\xff\xff\xff",
        truncated,
        array,
        std::string(PropertyListReader::maximumBytes + 1, ' '),
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        EXPECT_FALSE(PropertyListReader::dictionary(bytes));
    }
    EXPECT_TRUE(PropertyListReader::parse(array));
}

TEST(PropertyListReaderTest, DeepNestingIsRefusedNotFollowed) {
    std::string xml = R"(<?xml version="1.0"?><plist version="1.0"><dict><key>a</key>)";
    for (int i = 0; i < 400; ++i)
        xml += "<array>";
    for (int i = 0; i < 400; ++i)
        xml += "</array>";
    xml += "</dict></plist>";
    EXPECT_FALSE(PropertyListReader::dictionary(xml));
}

// Lists whose content the property-list library cannot take (a string holding a NUL character,
// which makes it abort the whole program; nesting that overflows its stack; shared objects that
// stand for more values than memory holds) are refused without handing them over, in a child
// process so that a failure here shows as the child's death.
TEST(PropertyListReaderTest, ContentTheLibraryCannotTakeIsRefusedNotHandedOver) {
    const auto nested = [](int depth) {
        std::vector<std::string> chain;
        for (int i = 0; i + 1 < depth; ++i)
            chain.push_back("\xa1" + ref(static_cast<std::uint32_t>(i + 1)));
        chain.push_back("\xa0");
        return binaryList(chain);
    };
    // Each array lists the next one twice: 2^22 values from 22 objects.
    const auto shared = [] {
        std::vector<std::string> objects;
        for (std::uint32_t i = 0; i + 1 < 22; ++i)
            objects.push_back("\xa2" + ref(i + 1) + ref(i + 1));
        objects.push_back("\x09");
        return binaryList(objects);
    }();
    std::string deepXml = xmlStart;
    for (int i = 0; i < 200000; ++i)
        deepXml += "<array>";
    for (int i = 0; i < 200000; ++i)
        deepXml += "</array>";
    deepXml += "</plist>";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"binary: a UTF-16 value with NUL", binaryList({oneEntryDictionary(), asciiKey, utf16WithNul})},
        {"binary: a UTF-16 key with NUL", binaryList({oneEntryDictionary(), utf16WithNul, asciiKey})},
        {"binary: an ASCII value with NUL", binaryList({oneEntryDictionary(), asciiKey, asciiWithNul})},
        {"binary: an ASCII key with NUL", binaryList({oneEntryDictionary(), asciiWithNul, asciiKey})},
        {"binary: a UTF-16 list element with NUL", binaryList({"\xa1" + ref(1), utf16WithNul})},
        {"xml: a string with NUL", std::string(xmlStart) + "<dict><key>a</key><string>a" +
                                       std::string(1, '\0') + "b</string></dict></plist>"},
        {"xml: character data with NUL", std::string(xmlStart) + "<dict><key>a</key><string><![CDATA[a" +
                                             std::string(1, '\0') + "b]]></string></dict></plist>"},
        {"xml: a key with NUL", std::string(xmlStart) + "<dict><key>a" + std::string(1, '\0') +
                                    "b</key><string>ab</string></dict></plist>"},
        {"binary: 200000 nested arrays", nested(200000)},
        {"binary: shared objects standing for 2^22 values", shared},
        {"xml: 200000 nested arrays", deepXml},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EXIT(
            {
                const auto reading = PropertyListReader::read(test.bytes);
                std::exit(!reading.value && !reading.refusal.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        const auto reading = PropertyListReader::read(test.bytes);
        EXPECT_FALSE(reading.value);
        EXPECT_FALSE(reading.refusal.empty());
    }
}

// The refusals say why, for the log; a list that reads has none.
TEST(PropertyListReaderTest, ARefusalSaysWhy) {
    EXPECT_NE(PropertyListReader::read(binaryList({oneEntryDictionary(), asciiKey, utf16WithNul}))
                  .refusal.find("NUL character"),
              std::string::npos);
    std::string deep = xmlStart;
    for (int i = 0; i < 300; ++i)
        deep += "<array>";
    for (int i = 0; i < 300; ++i)
        deep += "</array>";
    deep += "</plist>";
    EXPECT_NE(PropertyListReader::read(deep).refusal.find("nested deeper than"), std::string::npos)
        << PropertyListReader::read(deep).refusal;
    EXPECT_NE(PropertyListReader::read("not a list").refusal.find("not a property list"), std::string::npos);
    EXPECT_NE(PropertyListReader::read("").refusal.find("empty"), std::string::npos);

    const auto fine = PropertyListReader::read(binaryList({oneEntryDictionary(), asciiKey,
                                                           "\x52"
                                                           "cd"}));
    ASSERT_TRUE(fine.value);
    EXPECT_EQ(*fine.value->find("ab")->text(), "cd");
    EXPECT_EQ(fine.refusal, "");
}

// Objects that several containers share are read once per place, as the library expands them;
// strings in UTF-16 read as UTF-8.
TEST(PropertyListReaderTest, SharedObjectsAndUtf16StringsRead) {
    const std::string utf16("\x62\x00\xe9\x00\x61", 5); // "éa"
    const auto read =
        PropertyListReader::parse(binaryList({"\xa3" + ref(1) + ref(1) + ref(2), utf16, "\x09"}));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (PropertyValue::Array{"\xc3\xa9"
                                           "a",
                                           "\xc3\xa9"
                                           "a",
                                           true}));
}

} // namespace
} // namespace corvella
