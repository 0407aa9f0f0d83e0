// Rules that every source file of the application keeps, checked on the sources in the repository:
// one row per forbidden include or use, each failure naming the file and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ForbiddenUse {
    // The row's name in the test's name.
    const char* name;
    // Lines without this text are not looked at further.
    const char* hint;
    // What a line that breaks the rule matches (ECMAScript), after its `//` comment is cut off.
    const char* pattern;
    // Why, and what to do instead.
    const char* why;
    // A line that breaks the rule and one that keeps it, so the pattern itself is checked.
    const char* breaking;
    const char* keeping;
    // The files that may (the place the rule sends everyone else to), and the folders, ending in
    // "/", whose files may; none when no file may.
    std::vector<std::string_view> allowedIn = {};
};

// Whether `file` is one of `allowed`, or lies in one of its folders.
bool isAllowed(const std::string& file, const std::vector<std::string_view>& allowed) {
    return std::any_of(allowed.begin(), allowed.end(), [&file](std::string_view place) {
        return place.ends_with('/') ? file.starts_with(place) : file == place;
    });
}

const ForbiddenUse forbiddenUses[] = {
    // The application reaches the operating system through Host alone: these headers are for Host's
    // bindings, and the application asks the Host service that fits instead.
    {"FstreamHeader", "fstream", R"(^\s*#\s*include\s*<fstream>)",
     "read with host::ReadableFile, write through host::FileOperations", "#include <fstream>",
     "#include <filesystem>"},
    {"FcntlHeader", "fcntl", R"(^\s*#\s*include\s*<fcntl\.h>)",
     "open and create files through host::FileOperations", "#include <fcntl.h>", "#include <functional>"},
    {"UnistdHeader", "unistd", R"(^\s*#\s*include\s*<unistd\.h>)", "ask the Host service that fits",
     "  #include <unistd.h>", "#include \"Host/Host.h\""},
    {"QFileHeader", "QFile", R"(^\s*#\s*include\s*<QFile>)",
     "read resources with QResource, files through host::ReadableFile and host::FileOperations",
     "#include <QFile>", "#include <QFileDialog>"},
    {"QStandardPathsHeader", "QStandardPaths", R"(^\s*#\s*include\s*<QStandardPaths>)",
     "ask host::Paths for the folder", "#include <QStandardPaths>", "#include \"Host/Paths.h\""},
    {"QTimerHeader", "QTimer", R"(^\s*#\s*include\s*<QTimer>)",
     "schedule on host::MainQueue (postAfter, repeating), so that tests run in virtual time",
     "#include <QTimer>", "#include <QTimeZone>"},
    {"DetachedThread", "detach", R"((\.|->)\s*detach\s*\(\s*\))",
     "a detached thread outlives every owner and is cut off at quit: hand the work to host::Executor (a "
     "lane, or a "
     "companion when it must run beside its caller)",
     "    std::thread([] {}).detach();", "    executor.pool().post(work);"},
    {"GlobalThreadPool", "globalInstance", R"(QThreadPool\s*::\s*globalInstance\b)",
     "the global pool is nobody's to stop at quit: use the executor's pool (host::Executor::pool)",
     "    QThreadPool::globalInstance()->start(work);", "    QThreadPool pool;"},
    {"ConcurrentRunWithoutAPool", "QtConcurrent",
     R"(QtConcurrent\s*::\s*run\s*\((?!\s*&?\s*[\w:.>-]*[Pp]ool\b))",
     "QtConcurrent::run without a pool runs on the global pool: use the executor's lanes",
     "    auto done = QtConcurrent::run([] { return 1; });",
     "    auto done = QtConcurrent::run( &pool, [] { return 1; });"},
    {"ConcurrentMapWithoutAPool", "QtConcurrent",
     R"(QtConcurrent\s*::\s*(map|mapped|mappedReduced|filter|filtered|filteredReduced|blockingMap|blockingMapped|blockingMappedReduced|blockingFilter|blockingFiltered|blockingFilteredReduced)\s*(<[^()]*>)?\s*\((?!\s*&?\s*[\w:.>-]*[Pp]ool\b))",
     "QtConcurrent's map and filter without a pool run on the global pool: use host::forEachIndex",
     "    QtConcurrent::blockingMap(items, [](Item&) {});",
     "    QtConcurrent::blockingMapped<QList<int>>(&capturePool(), ids, work);"},
    // The Linux binding of the host is made by `main` alone; everything else asks the host's
    // interfaces, so the whole program can be made over the simulated host.
    {"LinuxHostHeader", "Host/Linux", R"(^\s*#\s*include\s*"Host/Linux/)",
     "ask the host service that fits (host::Host); only main makes the Linux host",
     "#include \"Host/Linux/Files/LinuxPaths.h\"", "#include \"Host/Paths.h\"", {"CorvellaApp/main.cpp"}},
    {"LinuxHostClass", "Linux", R"(\bhost\s*::\s*Linux[A-Z])",
     "ask the host service that fits (host::Host); only main makes the Linux host",
     "    auto& commands = *new host::LinuxCommandRunner;",
     "    host::CommandRunner& commands = host.commandRunner;", {"CorvellaApp/main.cpp"}},
    // A class gets what it uses at construction; the program's objects are made and wired in one
    // place, the composition under App/, over the host that main makes; no class keeps a process-wide
    // current instance for others to find.
    {"HostCurrent", "current", R"(\bhost\s*::\s*current\s*\()",
     "take the host service at construction; the composition (App/AppComposition) hands it over",
     "    host::Clock& clock = host::current().clock;", "    host::Clock& clock = host.clock;"},
    {"SharedInstance", "shared", R"(\bstatic\b[^;(]*&\s*shared\s*\(\s*\))",
     "the program's one instance is made in the composition (App/AppComposition) and handed to those "
     "that use it",
     "    static ClipboardStore& shared();", "    std::shared_ptr<DatabaseQueue> shared();"},
    {"CurrentInstance", "current", R"(\bstatic\b[^;(]*[*&]\s*current\w*\s*\(\s*\))",
     "hand the object to those that use it at construction; the composition (App/AppComposition) makes it",
     "    static AppDelegate* current();", "    const SystemStats& current() const { return current_; }"},
    // Work comes back to the main thread in one way: the executor's delivery, bound to its owner's
    // host::Lifetime, with the stop token passed through.
    {"AliveFlag", "weak_ptr", R"(weak_ptr\s*<\s*(bool|int)\s*>)",
     "bind the result to its owner with host::runThenDeliver or the owner's host::Lifetime",
     "    std::weak_ptr<bool> alive = alive_;", "    std::weak_ptr<DatabaseQueue> queue = queue_;"},
    {"SelfPointerGuard", "QPointer", R"(QPointer\s*<[^>]*>\s*self\b)",
     "bind the result to its owner with host::runThenDeliver or the owner's host::Lifetime",
     "    QPointer<ClipboardStore> self(this);", "    QPointer<QWidget> window_;"},
    {"RunnerOn", "unner", R"(\brunnerOn\b|\bOffMainRunner\b)",
     "hand the work to host::runThenDeliver, which passes the stop token through",
     "    auto run = host::runnerOn(lane);", "    auto run = host::runThenDeliver;"},
    // Every view follows the interface language through one helper.
    {"LanguageChangeHandler",
     "LanguageChange",
     R"(QEvent\s*::\s*LanguageChange\b)",
     "follow the language with LanguageFollow (Widgets/LanguageFollow.h)",
     "    if (event->type() == QEvent::LanguageChange)",
     "    if (event->type() == QEvent::LocaleChange)",
     {"CorvellaApp/Widgets/LanguageFollow.cpp"}},
    // A feature takes the services it uses, bundled where there are several; only the composition,
    // and main, which makes the host, see the whole host.
    {"WholeHost",
     "Host",
     R"(\bHost\s*&)",
     "take the services the code uses (a bundle such as ExtractServices); the composition (App/) fills it "
     "from the host",
     "ExtractController* make(host::Host& system);",
     "ExtractController* make(const ExtractServices& system);",
     {"CorvellaApp/App/", "CorvellaApp/main.cpp"}},
};

struct SourceLine {
    std::string file;
    std::size_t number;
    std::string text;
};

// Every line of every source file under the application's folder, its `//` comment cut off.
const std::vector<SourceLine>& appSourceLines() {
    static const std::vector<SourceLine> lines = [] {
        const fs::path root(CORVELLA_APP_SOURCE_DIR);
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp" || extension == ".hpp"))
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        std::vector<SourceLine> all;
        for (const fs::path& file : files) {
            const std::string name = "CorvellaApp/" + file.lexically_relative(root).generic_string();
            std::ifstream in(file);
            std::string text;
            for (std::size_t number = 1; std::getline(in, text); ++number) {
                if (const auto comment = text.find("//"); comment != std::string::npos)
                    text.erase(comment);
                all.push_back({name, number, text});
            }
        }
        return all;
    }();
    return lines;
}

// A row reads as its name in gtest's messages.
void PrintTo(const ForbiddenUse& rule, std::ostream* out) {
    *out << rule.name;
}

class AppSourceRulesTest : public ::testing::TestWithParam<ForbiddenUse> {};

TEST_P(AppSourceRulesTest, NoSourceFileOfTheApplicationUsesIt) {
    const ForbiddenUse& rule = GetParam();
    const std::regex pattern(rule.pattern);
    ASSERT_TRUE(std::regex_search(rule.breaking, pattern)) << "the pattern misses what it forbids";
    ASSERT_FALSE(std::regex_search(rule.keeping, pattern)) << "the pattern forbids what is allowed";

    const std::vector<SourceLine>& lines = appSourceLines();
    ASSERT_GT(lines.size(), 1000u) << "the application's sources were not found at "
                                   << CORVELLA_APP_SOURCE_DIR;
    for (const SourceLine& line : lines) {
        if (isAllowed(line.file, rule.allowedIn))
            continue;
        if (line.text.find(rule.hint) != std::string::npos && std::regex_search(line.text, pattern))
            ADD_FAILURE() << line.file << ":" << line.number << ": " << line.text << "\n  " << rule.why;
    }
}

INSTANTIATE_TEST_SUITE_P(Forbidden, AppSourceRulesTest, ::testing::ValuesIn(forbiddenUses),
                         [](const ::testing::TestParamInfo<ForbiddenUse>& info) { return info.param.name; });

} // namespace
