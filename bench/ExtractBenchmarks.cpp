// Extracting a large archive of many small files through the whole extraction pipeline (staging
// folder, 7-Zip reporting its progress, tidying, the quarantine marker on every item, placing)
// side by side with the same 7-Zip command alone, so that the pipeline's own overhead is known,
// and with that command alone under the same bubblewrap confinement the pipeline uses where it can
// (the pipeline itself runs confined wherever bubblewrap works, and then also measures the free
// space its archive needs before it extracts).
//
// The sample archives are made when the program starts, in a temporary folder that goes away at
// the end. The real case is about 1 GiB in 10,000 files; by default the files are scaled down to
// 10 KiB each (about 100 MiB) so that a whole run ends within a minute. Our own flags come before
// Google Benchmark's:
//   --full           10,000 files of 105 KiB (about 1 GiB), the real case
//   --files=N        the number of files
//   --file-kib=K     the size of each file in KiB
#include "CorvellaApp/Extract/ArchiveExtractor.h"
#include "CorvellaApp/Extract/SevenZipProcess.h"
#include "CorvellaCore/Extract/SevenZip.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxHost.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace corvella;
namespace fs = std::filesystem;

namespace {

struct Scale {
    int files = 10'000;
    std::size_t fileBytes = 10 * 1024;
};

// A folder of its own under the temporary folder, removed afterwards.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        path = fs::temp_directory_path() / ("corvella-bench-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// Contents that compress like documents do: words of a small vocabulary in random order.
std::string sampleContents(std::mt19937& random, std::size_t bytes) {
    static const std::array<std::string_view, 16> words{
        "report", "quarterly", "invoice", "the",     "résumé",  "photo",   "summary", "draft",
        "7,250",  "Straße",    "notes",   "meeting", "version", "project", "東京",    "final"};
    std::string text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        text += words[random() % words.size()];
        text += (random() % 12 == 0) ? '\n' : ' ';
    }
    text.resize(bytes);
    return text;
}

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::string quoted(const fs::path& path) {
    std::string text = "'";
    for (char c : path.native())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// The sample: a folder tree of `scale.files` files, 100 to a folder, packed as 7z and as ZIP,
// each archive marked as downloaded (so the pipeline marks every item it places).
struct Sample {
    ScratchFolder scratch;
    fs::path sevenZip = scratch.path / "archives" / "sample.7z";
    fs::path zip = scratch.path / "archives" / "sample.zip";
    fs::path output = scratch.path / "output";
    std::uint64_t bytes = 0;

    explicit Sample(const Scale& scale) {
        const fs::path source = scratch.path / "source";
        std::mt19937 random(2024);
        for (int i = 0; i < scale.files; ++i) {
            const fs::path folder = source / ("folder " + std::to_string(i / 100));
            if (i % 100 == 0)
                fs::create_directories(folder);
            std::ofstream(folder / ("file " + std::to_string(i) + ".txt"), std::ios::binary)
                << sampleContents(random, scale.fileBytes);
            bytes += scale.fileBytes;
        }
        fs::create_directories(sevenZip.parent_path());
        fs::create_directories(output);
        for (const auto& [archive, type] : {std::pair{sevenZip, "7z"}, std::pair{zip, "zip"}}) {
            if (!run("cd " + quoted(source) + " && 7zz a -bso0 -bsp0 -mx1 -t" + type + " " + quoted(archive) +
                     " . >/dev/null")) {
                throw std::runtime_error("7zz could not make the sample archive");
            }
            host::current().extendedAttributes.setValue(archive, ArchiveExtractor::quarantineAttribute,
                                                        "0083;00000000;Browser;");
        }
        fs::remove_all(source);
        ::sync();
    }
};

// Empties the output folder between timed runs and waits until the file system has written out
// what the run left behind, so that one run's write-back does not land in the next run's time.
void removeOutput(const fs::path& output) {
    for (const auto& entry : fs::directory_iterator(output))
        fs::remove_all(entry.path());
    ::sync();
}

// The command the pipeline runs for a one-process extraction, alone: no staging folder, no
// progress read, nothing tidied or placed afterwards.
void sevenZipAlone(benchmark::State& state, const Sample& sample, const fs::path& archive,
                   const std::string& type) {
    auto& processes = host::current().childProcesses;
    const int threads = SevenZip::threads(processes.physicalMemory(), processes.activeProcessorCount());
    const fs::path helper = SevenZipProcess::helperPath();
    for (auto _ : state) {
        auto process = processes.start(
            {helper, SevenZip::extractArguments(type, archive, sample.output, threads), -1, -1, -1, true});
        const int status = process->waitForExit();
        state.PauseTiming();
        removeOutput(sample.output);
        state.ResumeTiming();
        if (status != 0) {
            state.SkipWithError("7zz failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.bytes));
}

// The same command under bubblewrap, confined as the pipeline confines it: the archive readable,
// only the output folder writable.
void sevenZipConfined(benchmark::State& state, const Sample& sample, const fs::path& archive,
                      const std::string& type) {
    auto& processes = host::current().childProcesses;
    const auto launcher = processes.findExecutable("bwrap");
    if (!launcher) {
        state.SkipWithError("bubblewrap is not installed");
        return;
    }
    const int threads = SevenZip::threads(processes.physicalMemory(), processes.activeProcessorCount());
    const std::string helper = fs::canonical(SevenZipProcess::helperPath()).native();
    std::vector<std::string> arguments = SevenZip::confinementArguments(
        helper, {fs::canonical(archive).native()}, fs::canonical(sample.output).native(),
        fs::canonical(host::current().paths.homeDirectory()).native());
    arguments.push_back(helper);
    for (std::string& argument : SevenZip::extractArguments(type, fs::canonical(archive).native(),
                                                             fs::canonical(sample.output).native(), threads))
        arguments.push_back(std::move(argument));
    for (auto _ : state) {
        auto process = processes.start({*launcher, arguments, -1, -1, -1, true});
        const int status = process->waitForExit();
        state.PauseTiming();
        removeOutput(sample.output);
        state.ResumeTiming();
        if (status != 0) {
            state.SkipWithError("7zz under bubblewrap failed (can it make its namespaces here?)");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.bytes));
}

void pipeline(benchmark::State& state, const Sample& sample, const fs::path& archive) {
    for (auto _ : state) {
        try {
            const auto result =
                ArchiveExtractor::extract(archive, sample.output, {}, {}, {}, std::vector<std::string>{"en"});
            benchmark::DoNotOptimize(result);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.PauseTiming();
        removeOutput(sample.output);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.bytes));
}

std::optional<long> number(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv) {
    Scale scale;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--full") {
            scale = Scale{10'000, 105 * 1024};
        } else if (argument.starts_with("--files=")) {
            const auto value = number(argument.substr(8));
            if (!value) {
                std::cerr << "--files needs a positive number\n";
                return 2;
            }
            scale.files = static_cast<int>(*value);
        } else if (argument.starts_with("--file-kib=")) {
            const auto value = number(argument.substr(11));
            if (!value) {
                std::cerr << "--file-kib needs a positive number\n";
                return 2;
            }
            scale.fileBytes = static_cast<std::size_t>(*value) * 1024;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);

    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    // Where bubblewrap cannot confine 7-Zip every run logs it; once is enough to know.
    QLoggingCategory::setFilterRules("*.extract.critical=false");
    host::LinuxHost linuxHost;
    host::install(&linuxHost.host());

    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    {
        std::cerr << "Making the sample: " << scale.files << " files of " << scale.fileBytes / 1024
                  << " KiB...\n";
        const Sample sample(scale);
        for (const auto& [archive, type] : {std::pair{sample.sevenZip, "7z"}, std::pair{sample.zip, "zip"}}) {
            const std::string name = std::string(type);
            benchmark::RegisterBenchmark(("Extract/" + name + "/SevenZipAlone").c_str(),
                                         [&sample, archive, name](benchmark::State& state) {
                                             sevenZipAlone(state, sample, archive, name);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(3);
            benchmark::RegisterBenchmark(("Extract/" + name + "/SevenZipConfined").c_str(),
                                         [&sample, archive, name](benchmark::State& state) {
                                             sevenZipConfined(state, sample, archive, name);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(3);
            benchmark::RegisterBenchmark(
                ("Extract/" + name + "/Pipeline").c_str(),
                [&sample, archive](benchmark::State& state) { pipeline(state, sample, archive); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(3);
        }
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    host::install(nullptr);
    return 0;
}
