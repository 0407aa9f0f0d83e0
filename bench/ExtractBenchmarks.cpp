// Extracting a large archive of many small files through the whole extraction pipeline (staging
// folder, 7-Zip reporting its progress, tidying, the origin mark on every item, placing)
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
//   --per-folder=N   how many files share a folder (100 unless given; as many as --files for one
//                    flat folder)
//   --rounds=N       the rounds of the side-by-side comparison (15 unless given)
//   --unicode-names  files and folders named in several scripts ("résumé 東京 12.txt"), as
//                    archives from other languages' systems are, instead of in ASCII
// The side-by-side comparison ("Paired") gives the ratios and differences to quote, and prints the
// minimum, median and maximum of each with the load average at its start and end; the others
// time each way alone.
// Two parts of the pipeline are also timed on their own, being steady where the whole run is not on
// a busy machine: "Tidy", the walk over what 7-Zip wrote that marks every item, and "DirectorySize",
// the read of the archive's own directory behind the free-space check.
// "Extract/rar/TinyBlocks" hands the pipeline a crafted RAR 5 volume of 16 MiB made of nothing but
// the smallest blocks (7 bytes each, about 2.4 million of them), whose headers the pipeline walks
// before bsdtar runs (where bsdtar is installed): the time to the verdict.
#include "CorvellaApp/App/ServiceBundles.h"
#include "CorvellaApp/Extract/ArchiveExtractor.h"
#include "CorvellaApp/Extract/SevenZipProcess.h"
#include "CorvellaCore/Extract/ArchiveFormat.h"
#include "CorvellaCore/Extract/RarDirectory.h"
#include "CorvellaCore/Extract/SevenZip.h"
#include "CorvellaCore/Extract/SevenZipDirectory.h"
#include "CorvellaCore/Extract/ZipDirectory.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxHost.h"
#include "MachineHost.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace corvella;
namespace fs = std::filesystem;

namespace {

struct Scale {
    int files = 10'000;
    std::size_t fileBytes = 10 * 1024;
    int perFolder = 100;
    bool unicodeNames = false;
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

// The sample: a folder tree of `scale.files` files, `scale.perFolder` to a folder, packed as 7z and as ZIP,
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
        const std::string folderWord = scale.unicodeNames ? "dossier Straße " : "folder ";
        const std::string fileWord = scale.unicodeNames ? "résumé 東京 " : "file ";
        for (int i = 0; i < scale.files; ++i) {
            const fs::path folder = source / (folderWord + std::to_string(i / scale.perFolder));
            if (i % scale.perFolder == 0)
                fs::create_directories(folder);
            std::ofstream(folder / (fileWord + std::to_string(i) + ".txt"), std::ios::binary)
                << sampleContents(random, scale.fileBytes);
            bytes += scale.fileBytes;
        }
        fs::create_directories(sevenZip.parent_path());
        fs::create_directories(output);
        for (const auto& [archive, type] : {std::pair{sevenZip, "7z"}, std::pair{zip, "zip"}}) {
            if (!run("cd " + quoted(source) + " && '" +
                     SevenZipProcess::helperPath(bench::machineHost().paths, bench::machineHost().childProcesses)
                         .native() +
                     "' a -bso0 -bsp0 -mx1 -t" + type + " " + quoted(archive) +
                     " . >/dev/null")) {
                throw std::runtime_error("7-Zip could not make the sample archive");
            }
            (void)bench::machineHost().extendedAttributes.setValue(
                archive, ArchiveExtractor::originAddressAttribute, "https://example.org/downloads/sample");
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

// The three ways of extracting a sample archive that are compared. Each runs once into the empty
// output folder and throws when it fails; the caller empties the folder afterwards.
class Runs {
public:
    Runs(const Sample& sample, fs::path archive, std::string type)
        : sample_(sample), archive_(std::move(archive)), type_(std::move(type)) {
        auto& processes = bench::machineHost().childProcesses;
        threads_ = SevenZip::threads(processes.physicalMemory(), processes.activeProcessorCount());
        // Exactly what the pipeline starts, under bubblewrap wherever it can confine 7-Zip here.
        const SevenZipProcess process(
            ServiceBundles::extract(bench::machineHost()),
            SevenZip::extractArguments(type_, fs::canonical(archive_).native(),
                                       fs::canonical(sample_.output).native(), threads_),
            {fs::canonical(archive_).native()}, fs::canonical(sample_.output).native());
        if (process.executable().filename() == "bwrap") {
            launcher_ = process.executable();
            confinedArguments_ = process.launchArguments();
        }
    }

    // The command the pipeline runs for a one-process extraction, alone: no staging folder, no
    // progress read, nothing tidied or placed afterwards.
    void alone() const { alone(sample_.output); }
    void alone(const fs::path& output) const {
        auto process = bench::machineHost().childProcesses.start(
            {SevenZipProcess::helperPath(bench::machineHost().paths, bench::machineHost().childProcesses),
             SevenZip::extractArguments(type_, archive_, output, threads_), -1, -1, -1, true});
        if (!process)
            throw std::runtime_error(process.text());
        if ((*process)->waitForExit() != 0)
            throw std::runtime_error("7-Zip failed");
    }

    // The same command under bubblewrap, confined as the pipeline confines it: the archive
    // readable, only the output folder writable.
    void confined() const {
        if (!launcher_)
            throw std::runtime_error("bubblewrap is missing or cannot make its namespaces here");
        auto process =
            bench::machineHost().childProcesses.start({*launcher_, confinedArguments_, -1, -1, -1, true});
        if (!process)
            throw std::runtime_error(process.text());
        if ((*process)->waitForExit() != 0)
            throw std::runtime_error("7-Zip under bubblewrap failed");
    }

    void pipeline() const {
        auto result =
            ArchiveExtractor::extract(ServiceBundles::extract(bench::machineHost()), archive_, sample_.output,
                                      {}, {}, {}, std::vector<std::string>{"en"});
        if (!result)
            throw std::runtime_error("the extraction failed: " + result.text());
        benchmark::DoNotOptimize(result);
    }

private:
    const Sample& sample_;
    fs::path archive_;
    std::string type_;
    int threads_ = 1;
    std::optional<fs::path> launcher_;
    std::vector<std::string> confinedArguments_;
};

void timed(benchmark::State& state, const Sample& sample, const std::function<void()>& run) {
    for (auto _ : state) {
        try {
            run();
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

std::string wholeFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads an archive held in memory as the directory readers read a file.
ZipDirectory::Reader readerOf(const std::string& bytes) {
    return [&bytes](std::uint64_t offset, std::size_t length) {
        if (offset > bytes.size())
            return std::optional<std::string>();
        return std::optional<std::string>(bytes.substr(static_cast<std::size_t>(offset), length));
    };
}

// The tidying of a staging folder as the pipeline does it after 7-Zip, with the archive's origin mark to
// put on every item; 7-Zip fills the folder afresh, untimed, before each run.
void tidy(benchmark::State& state, const Sample& sample, const Runs& runs, const fs::path& archive,
          ArchiveFormat format) {
    const auto marks = ArchiveExtractor::originMarks(bench::machineHost().extendedAttributes, archive);
    const fs::path staging = sample.output / ArchiveExtractor::stagingName();
    // What the pipeline learns of the names from the archive's own directory.
    ArchiveExtractor::Written written;
    if (format == ArchiveFormat::zip) {
        const std::string bytes = wholeFile(archive);
        const auto contents = ZipDirectory::contents(bytes.size(), readerOf(bytes));
        written.namesDeclaredUnicode = contents && contents->namesDeclaredUnicode;
    }
    for (auto _ : state) {
        state.PauseTiming();
        try {
            runs.alone(staging);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        ::sync();
        state.ResumeTiming();
        ArchiveExtractor::prepare(ServiceBundles::extract(bench::machineHost()), staging, format, marks,
                                  {"en"}, written);
        state.PauseTiming();
        removeOutput(sample.output);
        state.ResumeTiming();
    }
}

// The unpacked size read from the archive's own directory, the file in memory already.
void directorySize(benchmark::State& state, const fs::path& archive, ArchiveFormat format) {
    const std::string bytes = wholeFile(archive);
    const auto read = readerOf(bytes);
    for (auto _ : state) {
        auto contents = format == ArchiveFormat::zip ? ZipDirectory::contents(bytes.size(), read)
                                                     : SevenZipDirectory::contents(bytes.size(), read);
        if (!contents) {
            state.SkipWithError("the archive's directory gives no size");
            break;
        }
        benchmark::DoNotOptimize(contents);
    }
}

// A RAR 5 volume of `bytes` made of the smallest blocks: an unknown type with no fields.
void writeTinyBlocks(const fs::path& path, std::size_t bytes) {
    const std::string sized("\x02\x7E\x00", 3);
    const std::uint32_t crc = RarDirectory::crc32(0, sized);
    std::string block;
    for (int i = 0; i < 4; ++i)
        block += static_cast<char>(crc >> (8 * i) & 0xFF);
    block += sized;
    std::string volume("Rar!\x1A\x07\x01\x00", 8);
    volume.reserve(bytes + block.size());
    while (volume.size() < bytes)
        volume += block;
    std::ofstream(path, std::ios::binary) << volume;
}

void tinyBlocks(benchmark::State& state, const fs::path& archive, const fs::path& output) {
    for (auto _ : state) {
        auto result = ArchiveExtractor::extract(ServiceBundles::extract(bench::machineHost()), archive,
                                                output, {}, {}, {}, std::vector<std::string>{"en"});
        benchmark::DoNotOptimize(result);
    }
}

// The processor time this process (not its children) has used so far, in seconds.
double ownProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The machine's load averages over 1, 5 and 15 minutes, as the kernel gives them.
std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return file ? one + " " + five + " " + fifteen : std::string("unknown");
}

// Minimum, median and maximum of a set of figures, as "min / median / max".
std::string spread(const std::vector<double>& values, double scale, int decimals) {
    if (values.empty())
        return "-";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.*f / %.*f / %.*f", decimals, *low * scale, decimals,
                  median(values) * scale, decimals, *high * scale);
    return text;
}

// The three side by side: each round runs all three, in an order that turns from round to round,
// so that a change in the machine's load falls on all of them alike. The figures are the medians
// of the rounds' times, of each round's own ratios and of each round's own difference between the
// pipeline and 7-Zip alone; the minimum, median and maximum of each, and the load average at the
// start and at the end, are printed beside the table, with the processor time the pipeline's own
// process used (its threads, not 7-Zip's), which a loaded machine changes far less than the
// time on the clock. One unmeasured round comes first, so that
// the archive is read from memory and the one-time check of whether bubblewrap works here is done.
void paired(benchmark::State& state, const Sample& sample, const Runs& runs, int rounds,
            const std::string& name) {
    const std::array<std::function<void()>, 3> kinds{[&] { runs.alone(); }, [&] { runs.confined(); },
                                                     [&] { runs.pipeline(); }};
    std::array<std::vector<double>, 3> times;
    std::vector<double> pipelineRatios, confinedRatios, pipelineOver, confinedOver, pipelineOwn;
    const std::string loadBefore = loadAverage();
    for (auto _ : state) {
        try {
            for (int round = -1; round < rounds; ++round) {
                std::array<double, 3> seconds{};
                double ownSeconds = 0;
                for (int step = 0; step < 3; ++step) {
                    const int kind = (step + std::max(round, 0)) % 3;
                    const auto start = std::chrono::steady_clock::now();
                    const double ownStart = ownProcessorSeconds();
                    kinds[kind]();
                    if (kind == 2)
                        ownSeconds = ownProcessorSeconds() - ownStart;
                    seconds[kind] =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    removeOutput(sample.output);
                }
                if (round < 0)
                    continue;
                for (int kind = 0; kind < 3; ++kind)
                    times[kind].push_back(seconds[kind]);
                pipelineRatios.push_back(seconds[2] / seconds[0]);
                confinedRatios.push_back(seconds[1] / seconds[0]);
                pipelineOver.push_back(seconds[2] - seconds[0]);
                pipelineOwn.push_back(ownSeconds);
                confinedOver.push_back(seconds[1] - seconds[0]);
            }
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
    const std::string loadAfter = loadAverage();
    state.counters["alone_ms"] = median(times[0]) * 1000;
    state.counters["confined_ms"] = median(times[1]) * 1000;
    state.counters["pipeline_ms"] = median(times[2]) * 1000;
    state.counters["pipeline_x"] = median(pipelineRatios);
    state.counters["confined_x"] = median(confinedRatios);
    state.counters["over_ms"] = median(pipelineOver) * 1000;
    state.counters["own_cpu_ms"] = median(pipelineOwn) * 1000;
    std::cerr << "\n"
              << name << ", " << rounds << " paired rounds (min / median / max)\n"
              << "  load average at the start: " << loadBefore << "\n"
              << "  7zz alone       ms: " << spread(times[0], 1000, 1) << "\n"
              << "  7zz confined    ms: " << spread(times[1], 1000, 1) << "\n"
              << "  pipeline        ms: " << spread(times[2], 1000, 1) << "\n"
              << "  pipeline - 7zz  ms: " << spread(pipelineOver, 1000, 1) << "\n"
              << "  confined - 7zz  ms: " << spread(confinedOver, 1000, 1) << "\n"
              << "  pipeline / 7zz    : " << spread(pipelineRatios, 1, 3) << "\n"
              << "  confined / 7zz    : " << spread(confinedRatios, 1, 3) << "\n"
              << "  pipeline's own processor time ms: " << spread(pipelineOwn, 1000, 1) << "\n"
              << "  load average at the end:   " << loadAfter << "\n";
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
    int rounds = 15;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--unicode-names") {
            scale.unicodeNames = true;
        } else if (argument == "--full") {
            scale.files = 10'000;
            scale.fileBytes = 105 * 1024;
        } else if (argument.starts_with("--files=")) {
            const auto value = number(argument.substr(8));
            if (!value) {
                std::cerr << "--files needs a positive number\n";
                return 2;
            }
            scale.files = static_cast<int>(*value);
        } else if (argument.starts_with("--rounds=")) {
            const auto value = number(argument.substr(9));
            if (!value) {
                std::cerr << "--rounds needs a positive number\n";
                return 2;
            }
            rounds = static_cast<int>(*value);
        } else if (argument.starts_with("--per-folder=")) {
            const auto value = number(argument.substr(13));
            if (!value) {
                std::cerr << "--per-folder needs a positive number\n";
                return 2;
            }
            scale.perFolder = static_cast<int>(*value);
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
    bench::machine = &linuxHost.host();

    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    {
        std::cerr << "Making the sample: " << scale.files << " files of " << scale.fileBytes / 1024
                  << " KiB, " << scale.perFolder << " to a folder, named in "
                  << (scale.unicodeNames ? "several scripts" : "ASCII") << "...\n";
        const Sample sample(scale);
        std::vector<std::unique_ptr<Runs>> allRuns;
        for (const auto& [archive, type] : {std::pair{sample.sevenZip, "7z"}, std::pair{sample.zip, "zip"}}) {
            const std::string name = std::string(type);
            const Runs& runs = *allRuns.emplace_back(std::make_unique<Runs>(sample, archive, name));
            const std::pair<const char*, std::function<void()>> kinds[] = {
                {"SevenZipAlone", [&runs] { runs.alone(); }},
                {"SevenZipConfined", [&runs] { runs.confined(); }},
                {"Pipeline", [&runs] { runs.pipeline(); }},
            };
            for (const auto& [kind, run] : kinds) {
                benchmark::RegisterBenchmark(
                    ("Extract/" + name + "/" + kind).c_str(),
                    [&sample, run](benchmark::State& state) { timed(state, sample, run); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(3);
            }
            const ArchiveFormat format = name == "zip" ? ArchiveFormat::zip : ArchiveFormat::sevenZip;
            benchmark::RegisterBenchmark(
                ("Extract/" + name + "/Tidy").c_str(),
                [&sample, &runs, archive = archive, format](benchmark::State& state) {
                    tidy(state, sample, runs, archive, format);
                })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(15);
            benchmark::RegisterBenchmark(("Extract/" + name + "/DirectorySize").c_str(),
                                         [archive = archive, format](benchmark::State& state) {
                                             directorySize(state, archive, format);
                                         })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(
                ("Extract/" + name + "/Paired").c_str(),
                [&sample, &runs, rounds, label = name + ", " + std::to_string(scale.files) + " files"](
                    benchmark::State& state) { paired(state, sample, runs, rounds, label); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
        }
        const ScratchFolder rar;
        const fs::path tiny = rar.path / "tiny.rar";
        writeTinyBlocks(tiny, 16u << 20);
        fs::create_directories(rar.path / "output");
        benchmark::RegisterBenchmark("Extract/rar/TinyBlocks",
                                     [&tiny, output = rar.path / "output"](benchmark::State& state) {
                                         tinyBlocks(state, tiny, output);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
