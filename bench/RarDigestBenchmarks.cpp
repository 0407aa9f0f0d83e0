// The BLAKE2sp digest of a RAR 5 file, taken in the 1 MiB pieces the extraction reads: through
// the library's own BLAKE2sp, whose every update starts a team of threads, and through the tree
// built here from the library's single-threaded BLAKE2s. Arguments: the file's size in MiB.
#include "CorvellaCore/Extract/RarDirectory.h"

#include <benchmark/benchmark.h>
#include <blake2.h>

#include <cstdint>
#include <string>

namespace {

using namespace corvella;

constexpr std::size_t piece = 1 << 20;

const std::string& sample() {
    static const std::string bytes = [] {
        std::string made(64u << 20, '\0');
        std::uint32_t seed = 7;
        for (char& c : made) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 24);
        }
        return made;
    }();
    return bytes;
}

void Blake2spLibrary(benchmark::State& state) {
    const std::string_view data = std::string_view(sample()).substr(0, static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        blake2sp_state digest;
        blake2sp_init(&digest, BLAKE2S_OUTBYTES);
        for (std::size_t at = 0; at < data.size(); at += piece)
            blake2sp_update(&digest, reinterpret_cast<const std::uint8_t*>(data.data() + at),
                            std::min(piece, data.size() - at));
        std::uint8_t out[BLAKE2S_OUTBYTES];
        blake2sp_final(&digest, out, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void Blake2spTree(benchmark::State& state) {
    const std::string_view data = std::string_view(sample()).substr(0, static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        RarDirectory::Blake2sp digest;
        for (std::size_t at = 0; at < data.size(); at += piece)
            digest.add(data.substr(at, piece));
        benchmark::DoNotOptimize(digest.digest());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

BENCHMARK(Blake2spLibrary)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Blake2spTree)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
