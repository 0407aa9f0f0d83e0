#include "CorvellaCore/Cleanup/PropertyListReader.h"

#include "tests/support/PropertyListFiles.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using Dict = PropertyValue::Dictionary;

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

} // namespace
} // namespace corvella
