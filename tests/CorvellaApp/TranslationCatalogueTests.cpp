// The interface texts as the translation catalogues hold them: the English wording names this
// platform's things, and every text has its Vietnamese.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Message {
    std::string source;
    // The <translation> element's attributes and content.
    std::string attributes;
    std::string translation;
};

// The content of the next element `name` in `text` from `at`, which moves past it; its attributes
// into `attributes` when given. The catalogues are written by one tool, in one plain layout.
std::optional<std::string> nextElement(const std::string& text, std::size_t& at, const std::string& name,
                                       std::string* attributes = nullptr) {
    const std::string open = "<" + name;
    const std::string close = "</" + name + ">";
    const std::size_t start = text.find(open, at);
    const std::size_t tagEnd = start == std::string::npos ? start : text.find('>', start);
    const std::size_t end = tagEnd == std::string::npos ? tagEnd : text.find(close, tagEnd);
    if (end == std::string::npos)
        return std::nullopt;
    if (attributes)
        *attributes = text.substr(start + open.size(), tagEnd - start - open.size());
    at = end + close.size();
    return text.substr(tagEnd + 1, end - tagEnd - 1);
}

std::vector<Message> readCatalogue(const char* language) {
    const std::filesystem::path file = std::filesystem::path(CORVELLA_APP_SOURCE_DIR) / "Resources" /
                                       (std::string("corvella_") + language + ".ts");
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    const std::string catalogue = text.str();

    std::vector<Message> messages;
    std::size_t at = 0;
    while (const std::optional<std::string> body = nextElement(catalogue, at, "message")) {
        std::size_t inner = 0;
        Message message;
        message.source = nextElement(*body, inner, "source").value_or("");
        const std::optional<std::string> translation =
            nextElement(*body, inner, "translation", &message.attributes);
        EXPECT_TRUE(translation) << "no translation element for " << message.source;
        message.translation = translation.value_or("");
        messages.push_back(std::move(message));
    }
    return messages;
}

struct MacWord {
    const char* pattern;
    // What the text says on Linux instead.
    const char* instead;
};

const MacWord macWords[] = {
    {R"(\bnotch\b)", "the middle of the screen's top edge"},
    {R"(\bmacOS\b)", "the system"},
    {R"(\bMac\b)", "this computer"},
    {R"(\bFinder\b)", "the file manager"},
    {R"(\bKeychain\b)", "the keyring"},
    {R"(System Settings)", "Settings"},
    {R"(from the Dock\b)", "what the feature does here"},
};

TEST(TranslationCatalogueTest, NoEnglishTextNamesTheMacPlatform) {
    const std::vector<Message> messages = readCatalogue("en");
    ASSERT_FALSE(messages.empty());
    for (const MacWord& word : macWords) {
        const std::regex pattern(word.pattern);
        for (const Message& message : messages)
            EXPECT_FALSE(std::regex_search(message.source, pattern))
                << '"' << message.source << "\" should say " << word.instead;
    }
}

TEST(TranslationCatalogueTest, EveryTextHasItsVietnamese) {
    const std::vector<Message> messages = readCatalogue("vi");
    ASSERT_FALSE(messages.empty());
    const std::regex blank(R"(\s*)");
    for (const Message& message : messages) {
        EXPECT_EQ(message.attributes.find("unfinished"), std::string::npos) << message.source;
        // A plural text holds its forms in <numerusform> elements, so it is never blank.
        EXPECT_FALSE(std::regex_match(message.translation, blank)) << message.source;
    }
}

} // namespace
