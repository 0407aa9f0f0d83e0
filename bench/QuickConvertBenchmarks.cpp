// Conversion next to the command-line tools that do the same job alone:
// - photos to WebP at quality 85 through the conversion queue, with its concurrency (one picture per
//   processor), beside `cwebp -q 85` on the same files with the same parallelism;
// - a stream-copy remux of an MP4 with the "same quality" preset, beside `ffmpeg -i in -c copy out`;
// - H.264 transcodes of 1080p clips of 4, 8 and 16 seconds with the 1080p H.264 preset, beside
//   `ffmpeg -c:v libx264 -preset fast` with the same settings (AAC at 160 kbit/s, fast start).
//
// The inputs are made when the program starts, in a temporary folder that goes away at the end.
// The real case is 50 photos of 12 megapixels and a 1 GiB video; by default fewer photos and a
// smaller video are used so that a run ends within a few minutes. Our own flags come before Google
// Benchmark's:
//   --full            50 photos of 4000 × 3000 and a video of about 1 GiB, the real case
//   --photos=N        the number of photos
//   --video-mib=M     the size of the video in MiB
//   --heaps=N         limits the C library to N heaps (arenas) before anything runs, as the program
//                     does at its start, to see what that limit costs the conversions
// The "Beside" cases run ours and the tool in turns within each iteration and give the ratio of
// their mean times, which other work on the machine skews least; the command for the figures is
//   QuickConvertBenchmarks --full --benchmark_filter=Beside
// and for the transcodes alone
//   QuickConvertBenchmarks --benchmark_filter=TranscodeBeside
// It needs `cwebp` (package webp) and `ffmpeg` (package ffmpeg) on the PATH.
// The transcodes here run one after the other in one process, each after the first in memory the
// process already has; bench/convert.sh times one export in a new process and through the running
// program, beside the command line.
#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/QuickConvert/QuickConverter.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaCodecs/FfmpegVideoExport.h"
#include "CorvellaCodecs/LinuxImageCodec.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxHost.h"
#include "MachineHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace corvella;
namespace fs = std::filesystem;

namespace {

// The codec and the exporter the program's codec module holds, one each for the whole run.
LinuxImageCodec& imageCodec() {
    static LinuxImageCodec codec;
    return codec;
}
FfmpegVideoExport& videoExport() {
    static FfmpegVideoExport exporter;
    return exporter;
}

struct Setup {
    int photos = 8;
    int videoMiB = 100;
    fs::path folder;
    std::vector<fs::path> jpegs;
    fs::path video;
};

Setup& setup() {
    static Setup made;
    return made;
}

int processors() {
    return std::max(1, bench::machineHost().childProcesses.activeProcessorCount());
}

int run(const std::string& command) {
    return std::system(command.c_str());
}

void removeOutputs(const fs::path& folder, std::string_view extension) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension)
            fs::remove(entry.path());
}

// A photo-like picture: smooth gradients with fine noise, so the encoders have real work.
void makePhotos() {
    Setup& s = setup();
    std::mt19937 random(7);
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int n = 0; n < s.photos; ++n) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int noise = static_cast<int>(random() % 24);
                line[x] = qRgb((x / 16 + n * 10 + noise) & 255, (y / 12 + noise) & 255, ((x + y) / 28 + noise) & 255);
            }
        }
        const fs::path path = s.folder / ("photo" + std::to_string(n) + ".jpg");
        QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
        writer.setQuality(92);
        if (!writer.write(image))
            throw std::runtime_error("cannot write " + path.string());
        s.jpegs.push_back(path);
    }
}

void makeVideo() {
    Setup& s = setup();
    s.video = s.folder / "video.mp4";
    // About the asked size: 60 seconds of 720p at the bit rate that fills it.
    const long bitrate = static_cast<long>(s.videoMiB) * 1024 * 1024 * 8 / 60;
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=30 -f lavfi "
                                "-i sine=frequency=440 -t 60 -c:v mpeg4 -b:v " +
                                std::to_string(bitrate) + " -minrate " + std::to_string(bitrate) + " -maxrate " +
                                std::to_string(bitrate) + " -bufsize " + std::to_string(bitrate) +
                                " -c:a aac -shortest '" + s.video.string() + "'";
    if (run(command) != 0)
        throw std::runtime_error("ffmpeg could not make the sample video");
}

// The conversion choices of the runs, kept in memory by a settings model without a database.
SettingsSource& conversionSettings() {
    static SettingsViewModel* const model = [] {
        auto* made = new SettingsViewModel(nullptr, bench::machineHost().log, {});
        made->update([](AppSettings& settings) {
            settings.convertImageFormat = ImageFormat::webp;
            settings.convertQuality = 85;
        });
        return made;
    }();
    return *model;
}

// The owner of the pictures' outcomes: the benchmark's queues all live until the process ends.
const host::Lifetime& queueOwner() {
    static const host::Lifetime owner;
    return owner;
}

// The conversion queue as the program sets it up: pictures on the executor's pool, their outcomes
// handed back to the main thread.
std::unique_ptr<QuickConvertController> makeQueue() {
    QuickConvertController::Dependencies dependencies{.log = bench::machineHost().log};
    dependencies.convertImage = [](const std::string& source, const QuickConverter::ImageOptions& options,
                                   QuickConvertController::Completion completion) {
        host::Host& system = bench::machineHost();
        host::runThenDeliver(
            system.executor.pool(), system.mainQueue, queueOwner(),
            [source, options](std::stop_token) -> QuickConvertController::Outcome {
                return QuickConverter::convertImage(bench::machineHost().fileOperations, source, options,
                                                    imageCodec());
            },
            std::move(completion));
    };
    dependencies.convertVideo = [](auto&&...) {};
    dependencies.activeProcessors = processors;
    auto controller = std::make_unique<QuickConvertController>(conversionSettings(), std::move(dependencies));
    controller->open(setup().jpegs, false);
    return controller;
}

// One run of the queue, waiting in the event loop (asleep, as the program's main thread does) until
// it ends. False when a photo failed.
bool runQueue(QuickConvertController& controller) {
    QEventLoop loop;
    QObject::connect(&controller, &QuickConvertController::isRunningChanged, &loop, [&] {
        if (!controller.isRunning())
            loop.quit();
    });
    controller.convert();
    if (controller.isRunning())
        loop.exec();
    return controller.outputs().size() == setup().jpegs.size();
}

bool runCwebp() {
    Setup& s = setup();
    const std::string command = "cd '" + s.folder.string() + "' && ls photo*.jpg | xargs -P " +
                                std::to_string(processors()) + " -I{} cwebp -quiet -q 85 {} -o {}.webp";
    return run(command) == 0;
}

double millisecondsOf(const std::function<bool()>& work, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Converts every photo through the queue, with its own concurrency, and waits for the run's end.
void BM_PhotosToWebPThroughTheQueue(benchmark::State& state) {
    Setup& s = setup();
    const auto controller = makeQueue();
    for (auto _ : state) {
        const bool ok = runQueue(*controller);
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("a photo failed to convert");
        removeOutputs(s.folder, ".webp");
        state.ResumeTiming();
    }
    state.counters["photos"] = static_cast<double>(s.jpegs.size());
    state.counters["parallel"] = processors();
}

void BM_PhotosToWebPWithCwebp(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        if (!runCwebp())
            state.SkipWithError("cwebp failed");
        state.PauseTiming();
        removeOutputs(s.folder, ".webp");
        state.ResumeTiming();
    }
}

// Both in turns within each iteration, the first of the pair alternating, so that other work on
// the machine weighs on both alike; the counters give each one's mean time and their ratio.
void BM_PhotosQueueBesideCwebp(benchmark::State& state) {
    Setup& s = setup();
    const auto controller = makeQueue();
    double queueTotal = 0, cwebpTotal = 0;
    bool ok = true;
    int round = 0;
    for (auto _ : state) {
        const bool queueFirst = round++ % 2 == 0;
        for (int step = 0; step < 2; ++step) {
            if ((step == 0) == queueFirst)
                queueTotal += millisecondsOf([&] { return runQueue(*controller); }, ok);
            else
                cwebpTotal += millisecondsOf(runCwebp, ok);
            removeOutputs(s.folder, ".webp");
        }
    }
    if (!ok)
        state.SkipWithError("a photo failed to convert");
    state.counters["queue_ms"] = queueTotal / round;
    state.counters["cwebp_ms"] = cwebpTotal / round;
    state.counters["ratio"] = cwebpTotal > 0 ? queueTotal / cwebpTotal : 0;
}

// The file an export made; a failed export ends the benchmark with its text.
std::string exported(QuickConverter::Converted<std::string> result) {
    if (!result)
        throw std::runtime_error(result.text());
    return std::move(*result);
}

bool remuxWithThePreset() {
    const std::string out = exported(QuickConverter::convertVideo(
        bench::machineHost().fileOperations, bench::machineHost().executor, setup().video.string(),
        VideoPreset::mp4Copy, [](double) {}, {}, videoExport()));
    fs::remove(out);
    return true;
}

bool remuxWithFfmpeg() {
    Setup& s = setup();
    const fs::path out = s.folder / "copy.mp4";
    const std::string command =
        "ffmpeg -loglevel error -y -i '" + s.video.string() + "' -c copy -movflags +faststart '" + out.string() + "'";
    const bool ok = run(command) == 0;
    fs::remove(out);
    return ok;
}

void BM_RemuxWithTheSameQualityPreset(benchmark::State& state) {
    for (auto _ : state)
        remuxWithThePreset();
    state.counters["MiB"] = static_cast<double>(fs::file_size(setup().video)) / (1024 * 1024);
}

void BM_RemuxWithFfmpegCopy(benchmark::State& state) {
    for (auto _ : state)
        if (!remuxWithFfmpeg())
            state.SkipWithError("ffmpeg failed");
}

// Both in turns, as for the photos above.
void BM_RemuxBesideFfmpegCopy(benchmark::State& state) {
    double presetTotal = 0, ffmpegTotal = 0;
    bool ok = true;
    int round = 0;
    for (auto _ : state) {
        const bool presetFirst = round++ % 2 == 0;
        for (int step = 0; step < 2; ++step) {
            if ((step == 0) == presetFirst)
                presetTotal += millisecondsOf(remuxWithThePreset, ok);
            else
                ffmpegTotal += millisecondsOf(remuxWithFfmpeg, ok);
        }
    }
    if (!ok)
        state.SkipWithError("ffmpeg failed");
    state.counters["preset_ms"] = presetTotal / round;
    state.counters["ffmpeg_ms"] = ffmpegTotal / round;
    state.counters["ratio"] = ffmpegTotal > 0 ? presetTotal / ffmpegTotal : 0;
    state.counters["MiB"] = static_cast<double>(fs::file_size(setup().video)) / (1024 * 1024);
}

// A 1080p H.264 clip with sound of the given length, made once per length.
const fs::path& clipOf(int seconds) {
    static std::map<int, fs::path> clips;
    auto found = clips.find(seconds);
    if (found != clips.end())
        return found->second;
    const fs::path path = setup().folder / ("clip" + std::to_string(seconds) + ".mp4");
    const std::string command =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi "
        "-i sine=frequency=440:sample_rate=48000 -t " +
        std::to_string(seconds) +
        " -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p -c:a aac -shortest '" + path.string() + "'";
    if (run(command) != 0)
        throw std::runtime_error("ffmpeg could not make the sample clip");
    return clips.emplace(seconds, path).first->second;
}

std::uintmax_t transcodeWithThePreset(const fs::path& clip) {
    const std::string out = exported(QuickConverter::convertVideo(
        bench::machineHost().fileOperations, bench::machineHost().executor, clip.string(), VideoPreset::h264_1080p,
        [](double) {}, {}, videoExport()));
    const std::uintmax_t size = fs::file_size(out);
    fs::remove(out);
    return size;
}

std::uintmax_t transcodeWithFfmpeg(const fs::path& clip) {
    const fs::path out = setup().folder / "transcoded-by-ffmpeg.mp4";
    const std::string command = "ffmpeg -loglevel error -y -i '" + clip.string() +
                                "' -map 0:v:0 -map 0:a:0 -c:v libx264 -preset fast -pix_fmt yuv420p -c:a aac "
                                "-b:a 160k -ac 2 -movflags +faststart '" +
                                out.string() + "'";
    if (run(command) != 0)
        return 0;
    const std::uintmax_t size = fs::file_size(out);
    fs::remove(out);
    return size;
}

// Both in turns within each iteration, the first of the pair alternating, as for the photos; the
// counters give each one's mean time, their ratio and the sizes of the two outputs.
void BM_TranscodeBesideFfmpeg(benchmark::State& state) {
    const fs::path& clip = clipOf(static_cast<int>(state.range(0)));
    double presetTotal = 0, ffmpegTotal = 0;
    std::uintmax_t presetBytes = 0, ffmpegBytes = 0;
    int round = 0;
    for (auto _ : state) {
        const bool presetFirst = round++ % 2 == 0;
        for (int step = 0; step < 2; ++step) {
            const auto start = std::chrono::steady_clock::now();
            if ((step == 0) == presetFirst) {
                presetBytes = transcodeWithThePreset(clip);
                presetTotal +=
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
            } else {
                ffmpegBytes = transcodeWithFfmpeg(clip);
                ffmpegTotal +=
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
            }
        }
    }
    if (ffmpegBytes == 0)
        state.SkipWithError("ffmpeg failed");
    state.counters["preset_ms"] = presetTotal / round;
    state.counters["ffmpeg_ms"] = ffmpegTotal / round;
    state.counters["ratio"] = ffmpegTotal > 0 ? presetTotal / ffmpegTotal : 0;
    state.counters["preset_bytes"] = static_cast<double>(presetBytes);
    state.counters["ffmpeg_bytes"] = static_cast<double>(ffmpegBytes);
}

BENCHMARK(BM_PhotosToWebPThroughTheQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PhotosToWebPWithCwebp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PhotosQueueBesideCwebp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_RemuxWithTheSameQualityPreset)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RemuxWithFfmpegCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RemuxBesideFfmpegCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_TranscodeBesideFfmpeg)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

bool takeNumber(std::string_view argument, std::string_view name, int& value) {
    if (!argument.starts_with(name))
        return false;
    argument.remove_prefix(name.size());
    return std::from_chars(argument.data(), argument.data() + argument.size(), value).ec == std::errc();
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        int heaps = 0;
        if (takeNumber(argv[i], "--heaps=", heaps) && heaps > 0)
            mallopt(M_ARENA_MAX, heaps);
    }
    QCoreApplication app(argc, argv);
    host::LinuxHost linuxHost;
    bench::machine = &linuxHost.host();
    Setup& s = setup();
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--full") {
            s.photos = 50;
            s.videoMiB = 1024;
        } else if (!takeNumber(argument, "--photos=", s.photos) && !takeNumber(argument, "--video-mib=", s.videoMiB) &&
                   !argument.starts_with("--heaps=")) {
            rest.push_back(argv[i]);
        }
    }
    char folderTemplate[] = "/tmp/corvella-convert-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::cerr << "cannot make a temporary folder\n";
        return 1;
    }
    s.folder = folderTemplate;
    int status = 0;
    try {
        std::cerr << "making " << s.photos << " photos and a video of about " << s.videoMiB << " MiB…\n";
        makePhotos();
        makeVideo();
        int count = static_cast<int>(rest.size());
        benchmark::Initialize(&count, rest.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        status = 1;
    }
    fs::remove_all(s.folder);
    return status;
}
