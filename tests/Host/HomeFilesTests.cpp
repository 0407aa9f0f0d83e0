#include "Host/Linux/Files/HomeFiles.h"

#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using namespace corvella;
using host::HomeFiles::Found;
using host::HomeFiles::Links;

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Whatever stands at the name, the reading answers at once, and reads only a regular file within
// the limit; a link is followed only where asked, and never to something that is no regular file.
TEST(HomeFilesTest, OnlyARegularFileWithinTheLimitIsRead) {
    test::TemporaryDirectory folder;
    const auto text = folder.write("text", "[MIME Cache]\n");
    const auto big = folder.file("big");
    ASSERT_TRUE(test::makeSparse(big, 5000));
    const auto at = [&](const char* name) { return folder.file(name); };
    ASSERT_TRUE(test::makeFifo(at("fifo")));
    ASSERT_TRUE(test::makeSocket(at("socket")));
    ASSERT_EQ(::symlink("/dev/zero", at("zero").c_str()), 0);
    ASSERT_EQ(::symlink(text.c_str(), at("link").c_str()), 0);
    ASSERT_EQ(::symlink(at("fifo").c_str(), at("fifo-link").c_str()), 0);
    ASSERT_EQ(::symlink(at("gone").c_str(), at("dangling").c_str()), 0);
    std::filesystem::create_directory(at("folder"));
    struct Case {
        const char* name;
        Found refused;  // links refused
        Found followed; // links followed
    };
    const Case cases[] = {
        {"text", Found::text, Found::text},           {"missing", Found::missing, Found::missing},
        {"big", Found::tooLarge, Found::tooLarge},    {"fifo", Found::notAFile, Found::notAFile},
        {"socket", Found::notAFile, Found::notAFile}, {"folder", Found::notAFile, Found::notAFile},
        {"zero", Found::link, Found::notAFile},       {"link", Found::link, Found::text},
        {"fifo-link", Found::link, Found::notAFile},  {"dangling", Found::link, Found::missing},
    };
    for (const Case& c : cases)
        for (const auto& [links, expected] :
             {std::pair{Links::refused, c.refused}, std::pair{Links::followed, c.followed}}) {
            host::HomeFiles::Reading reading;
            EXPECT_TRUE(test::endsWithin(std::chrono::seconds(10),
                                         [&] { reading = host::HomeFiles::read(at(c.name), 4096, links); },
                                         {at("fifo")}))
                << c.name;
            EXPECT_EQ(reading.found, expected)
                << c.name << (links == Links::refused ? " refused" : " followed");
            EXPECT_EQ(reading.text, expected == Found::text ? "[MIME Cache]\n" : "") << c.name;
            EXPECT_EQ(reading.refusal().empty(), expected == Found::text || expected == Found::missing)
                << c.name;
        }
}

// A change is made to the text that is there when it is written: a file another program put in
// place while the change was made is read and changed again.
TEST(HomeFilesTest, AnUpdateChangesTheTextThatIsThereWhenItWrites) {
    test::TemporaryDirectory folder;
    const auto file = folder.write("apps/mimeinfo.cache", "one\n");
    int calls = 0;
    const auto updated = host::HomeFiles::update(file, [&](const std::optional<std::string>& current) {
        if (++calls == 1) { // another writer replaces the file meanwhile
            EXPECT_TRUE(host::HomeFiles::replace(file, "one\nother\n"));
        }
        return current.value_or("") + "mine\n";
    });
    ASSERT_TRUE(updated) << updated.text();
    EXPECT_TRUE(*updated);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(contents(file), "one\nother\nmine\n");
    // Nothing to change: nothing written.
    const auto same =
        host::HomeFiles::update(file, [](const std::optional<std::string>& current) { return current; });
    ASSERT_TRUE(same);
    EXPECT_FALSE(*same);
    // A missing file is made; only the file itself is left in its folder.
    EXPECT_TRUE(
        host::HomeFiles::update(folder.file("new/list"), [](const std::optional<std::string>& current) {
            EXPECT_FALSE(current);
            return std::optional<std::string>("made\n");
        }));
    EXPECT_EQ(contents(folder.file("new/list")), "made\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("new")),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
