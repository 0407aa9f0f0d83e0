// The clipboard history at its largest realistic size: recording 10,000 copies into a real
// database file, listing them, and filtering the list by a query (which runs on every keystroke
// in the search field, so it has to stay well inside one 16 ms frame).
#include "CorvellaCore/Clipboard/ClipboardRepository.h"
#include "CorvellaCore/Clipboard/ClipboardSearch.h"
#include "CorvellaCore/Data/AppDatabase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

using namespace corvella;

namespace {

constexpr int itemCount = 10'000;

// A folder of its own under the temporary folder, removed afterwards.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        path = std::filesystem::temp_directory_path() / ("corvella-bench-" + std::to_string(::getpid()) +
                                                         "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Preview texts like those of a real history: mostly short ASCII lines, some longer paragraphs,
// some with accented letters and other scripts.
std::string sampleText(int i) {
    static const std::vector<std::string> words{
        "meeting", "notes",      "invoice",  "https://example.org/path?id=",
        "résumé",  "Straße",     "naïve",    "projection",
        "world",   "Tiếng Việt", "function", "return",
        "const",   "договор",    "東京",     "🙂",
        "SELECT",  "build"};
    std::mt19937 random(static_cast<unsigned>(i));
    const int length = (i % 10 == 0) ? 300 : 4 + static_cast<int>(random() % 20);
    std::string text = "item " + std::to_string(i);
    for (int w = 0; w < length; ++w) {
        text += ' ';
        text += words[random() % words.size()];
    }
    return text;
}

std::vector<ClipboardItem> sampleItems() {
    std::vector<ClipboardItem> items;
    items.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i)
        items.push_back(ClipboardItem{.id = i + 1,
                                      .kind = ClipboardKind::text,
                                      .lastUsed = Date::fromSecondsSince1970(1'750'000'000 + i),
                                      .sourceApp = std::nullopt,
                                      .isPinned = false,
                                      .byteCount = 0,
                                      .preview = ClipboardPreview(sampleText(i))});
    return items;
}

void BM_AddTenThousandItems(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ScratchFolder folder;
        AppDatabase database(folder.path / "bench.db");
        const ClipboardRepository repository{database.dbQueue(), ClipboardCrypto(ClipboardCrypto::newKey())};
        state.ResumeTiming();
        for (int i = 0; i < itemCount; ++i) {
            const std::string text = sampleText(i);
            repository.add(ClipboardContent{.text = text}, ClipboardPreview(text), "org.example.editor",
                           Date::fromSecondsSince1970(1'750'000'000 + i));
        }
        state.PauseTiming();
        database.dbQueue()->close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
}
BENCHMARK(BM_AddTenThousandItems)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListTenThousandItems(benchmark::State& state) {
    ScratchFolder folder;
    AppDatabase database(folder.path / "bench.db");
    const ClipboardRepository repository{database.dbQueue(), ClipboardCrypto(ClipboardCrypto::newKey())};
    for (int i = 0; i < itemCount; ++i) {
        const std::string text = sampleText(i);
        repository.add(ClipboardContent{.text = text}, ClipboardPreview(text), std::nullopt,
                       Date::fromSecondsSince1970(1'750'000'000 + i));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(repository.items());
}
BENCHMARK(BM_ListTenThousandItems)->Unit(benchmark::kMillisecond);

void BM_FilterTenThousandItems(benchmark::State& state, const char* query) {
    const auto items = sampleItems();
    std::size_t matches = 0;
    for (auto _ : state) {
        const auto result = ClipboardSearch::filter(items, query);
        matches = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK_CAPTURE(BM_FilterTenThousandItems, ascii_word, "invoice")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterTenThousandItems, two_words_folded, "  RESUME world ")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterTenThousandItems, non_ascii_word, "tiêng")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterTenThousandItems, no_match, "zzzz")->Unit(benchmark::kMillisecond);

} // namespace
