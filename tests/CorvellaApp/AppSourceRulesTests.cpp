// Rules that the application's own sources keep, checked on the sources in the repository: what a
// line of CorvellaApp/ may not hold, one row per rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace corvella {
namespace {

namespace fs = std::filesystem;

struct ForbiddenLine {
    // The row's name in the test's output.
    const char* name;
    // Text that every line matching `pattern` holds, to pass over the others quickly.
    const char* text;
    // What no line may match.
    const char* pattern;
    // What to do instead, for whoever breaks the rule.
    const char* instead;
};

void PrintTo(const ForbiddenLine& rule, std::ostream* out) {
    *out << rule.name;
}

// The application reaches the operating system through Host alone: these headers are for Host's
// bindings, and the application asks the Host service that fits instead.
constexpr ForbiddenLine forbiddenLines[] = {
    {"fstream", "<fstream>", R"(^\s*#\s*include\s*<fstream>)",
     "read with host::ReadableFile, write through host::FileOperations"},
    {"fcntl", "<fcntl.h>", R"(^\s*#\s*include\s*<fcntl\.h>)",
     "open and create files through host::FileOperations"},
    {"unistd", "<unistd.h>", R"(^\s*#\s*include\s*<unistd\.h>)", "ask the Host service that fits"},
    {"QFile", "<QFile>", R"(^\s*#\s*include\s*<QFile>)",
     "read resources with QResource, files through host::ReadableFile and host::FileOperations"},
    {"QStandardPaths", "<QStandardPaths>", R"(^\s*#\s*include\s*<QStandardPaths>)",
     "ask host::Paths for the folder"},
    {"QTimer", "<QTimer>", R"(^\s*#\s*include\s*<QTimer>)",
     "schedule on host::MainQueue (postAfter, repeating), so that tests run in virtual time"},
};

// Every source file of the application, by its path from the repository root.
std::vector<fs::path> applicationSources() {
    const fs::path root(CORVELLA_SOURCE_DIR);
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(root / "CorvellaApp")) {
        const fs::path& path = entry.path();
        if (entry.is_regular_file() && (path.extension() == ".h" || path.extension() == ".cpp"))
            sources.push_back(path.lexically_relative(root));
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

class AppSourceRulesTest : public ::testing::TestWithParam<ForbiddenLine> {};

TEST_P(AppSourceRulesTest, NoLineOfTheApplicationBreaksTheRule) {
    const ForbiddenLine& rule = GetParam();
    const std::regex pattern(rule.pattern);
    const std::vector<fs::path> sources = applicationSources();
    ASSERT_FALSE(sources.empty()) << "no sources found under " << CORVELLA_SOURCE_DIR << "/CorvellaApp";
    for (const fs::path& source : sources) {
        std::ifstream file(fs::path(CORVELLA_SOURCE_DIR) / source);
        ASSERT_TRUE(file) << "cannot read " << source.string();
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            if (line.find(rule.text) == std::string::npos)
                continue;
            EXPECT_FALSE(std::regex_search(line, pattern))
                << source.string() << ":" << number << ": " << line << "\n    instead: " << rule.instead;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ForbiddenLines, AppSourceRulesTest, ::testing::ValuesIn(forbiddenLines),
                         [](const ::testing::TestParamInfo<ForbiddenLine>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace corvella
