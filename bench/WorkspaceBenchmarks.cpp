// The application in front on Linux, asked for twice a second by the clipboard watcher, beside
// the whole list of running applications, over a made-up /proc of many processes of this user
// (the focused one a helper of an application, as a browser's windows are).
//   --processes=N    the number of processes (2,000 by default)
#include "Host/Linux/LinuxWorkspace.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace corvella;

namespace {

int processCount = 2000;

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class FakeProc {
public:
    FakeProc() {
        char pattern[] = "/tmp/corvella-workspace-bench-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        write(folder_ / "bin/editor", "#!/bin/sh\n");
        write(folder_ / "bin/other", "#!/bin/sh\n");
        std::filesystem::permissions(folder_ / "bin/editor", std::filesystem::perms::owner_all);
        std::filesystem::permissions(folder_ / "bin/other", std::filesystem::perms::owner_all);
        write(folder_ / "apps/org.example.Editor.desktop",
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
        for (int pid = 100; pid < 100 + processCount; ++pid) {
            // The editor and its first helper, then programs of no application.
            const bool editor = pid <= 101;
            const std::string dir = "proc/" + std::to_string(pid);
            std::string stat = std::to_string(pid) + " (x) S " + std::to_string(pid == 101 ? 100 : 1);
            for (int field = 5; field <= 21; ++field)
                stat += " 0";
            write(folder_ / dir / "stat", stat + " 100 0 0\n");
            write(folder_ / dir / "environ", "HOME=/home/user");
            std::filesystem::create_symlink(folder_ / (editor ? "bin/editor" : "bin/other"),
                                            folder_ / dir / "exe");
        }
    }
    ~FakeProc() { std::filesystem::remove_all(folder_); }

    host::LinuxWorkspaceFiles files() const {
        host::LinuxWorkspaceFiles files;
        files.procDirectory = folder_ / "proc";
        files.applicationDirectories = {folder_ / "apps"};
        files.searchPath = (folder_ / "bin").string();
        return files;
    }

private:
    std::filesystem::path folder_;
};

FakeProc& fakeProc() {
    static FakeProc proc;
    return proc;
}

void BM_FrontmostApplication(benchmark::State& state) {
    host::LinuxWorkspace workspace(fakeProc().files(), [] { return std::int64_t{101}; });
    for (auto _ : state)
        benchmark::DoNotOptimize(workspace.frontmostApplication());
}
BENCHMARK(BM_FrontmostApplication);

void BM_RunningApplications(benchmark::State& state) {
    host::LinuxWorkspace workspace(fakeProc().files(), [] { return std::int64_t{101}; });
    for (auto _ : state)
        benchmark::DoNotOptimize(workspace.runningApplications());
}
BENCHMARK(BM_RunningApplications);

} // namespace

int main(int argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--processes=", 12) == 0) {
            const char* value = argv[i] + 12;
            std::from_chars(value, value + std::strlen(value), processCount);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
