// Measuring a folder and the large-file search over one generated tree of 200,000 files in
// 20,000 folders, each beside the system tool that does the same walk (`du -s`, `find -size
// +100M`) on the same tree in the same run. The tree is made once, then each walk runs warm.

#include "CorvellaApp/Cleanup/LargeFiles/LargeFileScanner.h"
#include "Host/Linux/Files/LinuxFileTree.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace corvella {
namespace {

namespace fs = std::filesystem;

constexpr int folderCount = 20000;
constexpr int filesPerFolder = 10;

// The generated tree, removed when the program ends.
class GeneratedTree {
public:
    GeneratedTree() {
        std::string pattern = (fs::temp_directory_path() / "corvella-cleanup-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        const std::string text(3000, 'x');
        for (int f = 0; f < folderCount; ++f) {
            const fs::path folder = root_ / ("group" + std::to_string(f / 100)) / ("folder" + std::to_string(f));
            fs::create_directories(folder);
            for (int i = 0; i < filesPerFolder; ++i) {
                const fs::path file = folder / ("file" + std::to_string(i) + ".dat");
                const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd < 0)
                    continue;
                // A few large files among them (sparse: they take little room on disk).
                if (f % 4000 == 0 && i == 0) {
                    if (::ftruncate(fd, 101 * 1024 * 1024) != 0) {
                        ::close(fd);
                        continue;
                    }
                } else if (::write(fd, text.data(), static_cast<std::size_t>(i * 300)) < 0) {
                    ::close(fd);
                    continue;
                }
                ::close(fd);
            }
        }
    }
    ~GeneratedTree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

const GeneratedTree& tree() {
    static const GeneratedTree made;
    return made;
}

// Runs a command with its output thrown away; false when it cannot be run or fails.
bool runQuietly(std::vector<std::string> arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failure = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_MeasureFolder(benchmark::State& state) {
    host::LinuxFileTree files;
    const fs::path root = tree().root();
    for (auto _ : state)
        benchmark::DoNotOptimize(files.allocatedSize(root));
}
BENCHMARK(BM_MeasureFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DuSummary(benchmark::State& state) {
    const std::string root = tree().root().string();
    for (auto _ : state) {
        if (!runQuietly({"du", "-s", root})) {
            state.SkipWithError("du could not be run");
            break;
        }
    }
}
BENCHMARK(BM_DuSummary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeFileScan(benchmark::State& state) {
    host::LinuxFileTree files;
    LargeFileScanner scanner(files);
    const std::string root = tree().root().string();
    std::int64_t counted = 0;
    for (auto _ : state) {
        const auto outcome = scanner.scan(root, 100LL * 1024 * 1024, false, {}, {});
        counted = outcome.scannedFiles;
        benchmark::DoNotOptimize(outcome.entries.data());
    }
    state.counters["items"] = static_cast<double>(counted);
}
BENCHMARK(BM_LargeFileScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindLargeFiles(benchmark::State& state) {
    const std::string root = tree().root().string();
    for (auto _ : state) {
        if (!runQuietly({"find", root, "-size", "+100M"})) {
            state.SkipWithError("find could not be run");
            break;
        }
    }
}
BENCHMARK(BM_FindLargeFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace corvella

BENCHMARK_MAIN();
