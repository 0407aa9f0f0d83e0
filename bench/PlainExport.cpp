// One video export in a plain process: the converter's call with the program's exporter, made on the
// main thread of a process that does nothing else, to time beside the same export through the
// running program (bench/convert.sh). Prints "<ms> <bytes> <cpu ms> <faults>" for the export: from
// the call to its return, the new file complete, the processor time of all the process's threads in
// that span (user and system) and the page faults they took (minor: memory the kernel handed over).
//
// usage: PlainExport [--heaps=N] [--preset=NAME] [--lane] [--keep] <source>
//   --heaps=N      limits the C library to N heaps (arenas) first, as the program's main() does
//   --preset=NAME  the preset's stored name (h264_1080p unless given)
//   --lane         makes the call on a serial lane of the executor, as the program does, instead
//                  of on the main thread
//   --keep         leaves the new file next to the source and prints its path third
#include "CorvellaApp/QuickConvert/QuickConverter.h"
#include "CorvellaCodecs/FfmpegVideoExport.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxHost.h"

#include <QCoreApplication>

#include <charconv>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>

using namespace corvella;

int main(int argc, char** argv) {
    VideoPreset preset = VideoPreset::h264_1080p;
    bool keep = false;
    bool onLane = false;
    std::string source;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--heaps=")) {
            int heaps = 0;
            const std::string_view number = argument.substr(8);
            if (std::from_chars(number.data(), number.data() + number.size(), heaps).ec != std::errc() ||
                heaps <= 0) {
                std::cerr << "PlainExport: --heaps takes a positive number\n";
                return 2;
            }
            mallopt(M_ARENA_MAX, heaps);
        } else if (argument.starts_with("--preset=")) {
            const auto chosen = fromString<VideoPreset>(argument.substr(9));
            if (!chosen) {
                std::cerr << "PlainExport: no preset is named " << argument.substr(9) << "\n";
                return 2;
            }
            preset = *chosen;
        } else if (argument == "--lane") {
            onLane = true;
        } else if (argument == "--keep") {
            keep = true;
        } else if (!argument.starts_with("--") && source.empty()) {
            source = argument;
        } else {
            std::cerr << "usage: PlainExport [--heaps=N] [--preset=NAME] [--lane] [--keep] <source>\n";
            return 2;
        }
    }
    if (source.empty()) {
        std::cerr << "usage: PlainExport [--heaps=N] [--preset=NAME] [--lane] [--keep] <source>\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    host::LinuxHost linuxHost;
    host::Host& machine = linuxHost.host();
    // The exporter the program's codec module holds, one for the whole run.
    FfmpegVideoExport exporter;
    int status = 0;
    try {
        const auto usage = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return usage;
        };
        const auto cpuMs = [](const rusage& usage) {
            return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        };
        const rusage before = usage();
        const auto start = std::chrono::steady_clock::now();
        const auto exportNow = [&] {
            auto made = QuickConverter::convertVideo(
                machine.fileOperations, machine.executor, source, preset, [](double) {}, {},
                exporter);
            if (!made)
                throw std::runtime_error(made.text());
            return std::move(*made);
        };
        std::string out;
        if (onLane) {
            const auto lane = machine.executor.serialLane("video-export");
            std::exception_ptr error;
            lane->post([&](std::stop_token) {
                try {
                    out = exportNow();
                } catch (...) {
                    error = std::current_exception();
                }
            });
            lane->waitUntilIdle();
            if (error)
                std::rethrow_exception(error);
        } else {
            out = exportNow();
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const rusage after = usage();
        const auto bytes = std::filesystem::file_size(out);
        std::cout << ms << " " << bytes << " " << cpuMs(after) - cpuMs(before) << " "
                  << after.ru_minflt - before.ru_minflt;
        if (keep)
            std::cout << " " << out;
        else
            std::filesystem::remove(out);
        std::cout << "\n";
    } catch (const std::exception& error) {
        std::cerr << "PlainExport: " << error.what() << "\n";
        status = 1;
    }
    return status;
}
