// The clipboard history at its largest realistic size: recording 10,000 copies into a real
// database file, listing them, and filtering the list by a query (which runs on every keystroke
// in the search field, so it has to stay well inside one 16 ms frame).
//
// Side by side in one run:
// - the search: a plain case-insensitive substring search (strcasestr) over the same preview
//   texts, the history's search over the previews folded when they came in, and folding every
//   preview again at each search;
// - one recorded copy at 10,000 items: what the main thread spends on it now (the watcher's look,
//   handing the write to the database worker, and putting the new item in place in the list),
//   what the worker spends, and the whole of it on the main thread the way a copy was recorded
//   before (write, prune, and the whole history decrypted and listed again);
// - the panel's list over the 10,000 items: opening it, a recorded copy coming in, and typing a
//   word into its search field, each timed to the end of the repaint that follows.
#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"
#include "CorvellaApp/Clipboard/ClipboardListView.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaCore/Clipboard/ClipboardHistory.h"
#include "CorvellaCore/Clipboard/ClipboardRepository.h"
#include "CorvellaCore/Clipboard/ClipboardSearch.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "Host/Simulated/SimulatedHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stop_token>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
        auto result = ClipboardSearch::filter(items, query);
        matches = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["matches"] = static_cast<double>(matches);
}

// The same queries three ways. The plain search splits the query at blanks and asks strcasestr
// for every word in every text (no diacritics ignored, so it finds less for the accented ones).
#define CLIPBOARD_QUERIES(benchmarkFunction)                                                                 \
    BENCHMARK_CAPTURE(benchmarkFunction, ascii_word, "invoice")->Unit(benchmark::kMillisecond);              \
    BENCHMARK_CAPTURE(benchmarkFunction, two_words_folded, "  RESUME world ")                                \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(benchmarkFunction, non_ascii_word, "tiêng")->Unit(benchmark::kMillisecond);            \
    BENCHMARK_CAPTURE(benchmarkFunction, no_match, "zzzz")->Unit(benchmark::kMillisecond)

// Folding every preview at each search (the list's search before previews were folded once).
CLIPBOARD_QUERIES(BM_FilterTenThousandItems);

void BM_PlainSearchTenThousandItems(benchmark::State& state, const char* query) {
    const auto items = sampleItems();
    std::vector<std::string> words;
    for (const auto& word : ClipboardSearch::words(query))
        words.push_back(word);
    std::size_t matches = 0;
    for (auto _ : state) {
        std::vector<std::size_t> positions;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const char* text = items[i].preview.text.c_str();
            bool all = true;
            for (const auto& word : words)
                all = all && ::strcasestr(text, word.c_str()) != nullptr;
            if (all)
                positions.push_back(i);
        }
        matches = positions.size();
        benchmark::DoNotOptimize(positions);
    }
    state.counters["matches"] = static_cast<double>(matches);
}
CLIPBOARD_QUERIES(BM_PlainSearchTenThousandItems);

// The history's search: what the list runs on each keystroke.
void BM_HistorySearchTenThousandItems(benchmark::State& state, const char* query) {
    const ClipboardHistory history(sampleItems());
    std::size_t matches = 0;
    for (auto _ : state) {
        auto positions = history.matching(query);
        matches = positions.size();
        benchmark::DoNotOptimize(positions);
    }
    state.counters["matches"] = static_cast<double>(matches);
}
CLIPBOARD_QUERIES(BM_HistorySearchTenThousandItems);

// Folding the 10,000 previews once, as loading the history does.
void BM_FoldTenThousandPreviews(benchmark::State& state) {
    auto items = sampleItems();
    for (auto _ : state)
        benchmark::DoNotOptimize(ClipboardHistory(items));
}
BENCHMARK(BM_FoldTenThousandPreviews)->Unit(benchmark::kMillisecond);

// The one application of the benchmarks that show the list, on the offscreen platform.
QApplication* offscreenApplication() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "ClipboardBenchmarks";
    static char* argv[] = {name, nullptr};
    static QApplication* const application = new QApplication(argc, argv);
    return application;
}

// A lane whose work waits until the benchmark runs it.
class HeldLane final : public host::SerialLane {
public:
    void post(host::Work work, std::stop_token stop = {}) override {
        held_.emplace_back(std::move(work), std::move(stop));
    }
    void waitUntilIdle() override { runAll(); }
    host::TaskHandle postAfter(double, host::Work work) override {
        post(std::move(work));
        return {};
    }
    void runAll() {
        while (!held_.empty()) {
            auto [work, stop] = std::move(held_.front());
            held_.pop_front();
            work(stop);
        }
    }

private:
    std::deque<std::pair<host::Work, std::stop_token>> held_;
};

// A history of 10,000 text items in a database file, opened by a store on the simulated desktop
// whose database work is held until the benchmark runs it, so the main thread's share and the
// worker's share of one recorded copy are timed apart. The limit is 10,000 items, so every copy
// also prunes the oldest one.
struct RecordingDesk {
    ScratchFolder folder;
    host::SimulatedHost sim;
    AppDatabase database{folder.path / "bench.db"};
    // The settings, in memory: a settings model without a database.
    SettingsViewModel settings{nullptr, sim.log, {}};
    std::shared_ptr<HeldLane> held = std::make_shared<HeldLane>();
    std::unique_ptr<ClipboardStore> store;
    int copies = 0;

    RecordingDesk() {
        settings.update([](AppSettings& record) {
            record.clipboardMaxItems = itemCount;
            record.clipboardMaxDays = 0;
        });
        const SecretBytes key = ClipboardCrypto::newKey();
        sim.keychain.setItem(std::string(ClipboardKeyStore::service), std::string(ClipboardKeyStore::account),
                             key);
        const ClipboardRepository repository{database.dbQueue(), ClipboardCrypto(key)};
        const Date start = sim.clock.now().addingSeconds(-itemCount);
        for (int i = 0; i < itemCount; ++i) {
            const std::string text = sampleText(i);
            repository.add(ClipboardContent{.text = text}, ClipboardPreview(text), "org.example.editor",
                           start.addingSeconds(i));
        }
        ClipboardStore::Dependencies dependencies{.keychain = sim.host().keychain,
                                                  .pasteboard = sim.host().pasteboard,
                                                  .workspace = sim.host().workspace,
                                                  .mainQueue = sim.host().mainQueue,
                                                  .clock = sim.host().clock,
                                                  .keyboardEvents = sim.host().keyboardEvents,
                                                  .accessibility = sim.host().accessibility,
                                                  .log = sim.host().log,
                                                  .keyLane = sim.executor.pool()};
        dependencies.dbQueue = database.dbQueue();
        dependencies.databaseLane = held;
        store = std::make_unique<ClipboardStore>(settings, std::move(dependencies));
        store->start();
        sim.mainQueue.runUntilIdle();
        // The first list is read on the database worker.
        runHeldWork();
        sim.mainQueue.runUntilIdle();
        sim.workspace.activate(sim.workspace.launch("org.example.Editor").processIdentifier);
    }
    ~RecordingDesk() {
        store.reset();
    }
    ClipboardRepository repository() const {
        return ClipboardRepository{
            database.dbQueue(), ClipboardCrypto(*sim.keychain.item(std::string(ClipboardKeyStore::service),
                                                                   std::string(ClipboardKeyStore::account)))};
    }
    // A new text on the pasteboard, a second after the previous copy.
    void putNewCopy() {
        sim.clock.advance(1);
        const int copy = ++copies;
        sim.pasteboard.setString("copied " + std::to_string(copy) + " " + sampleText(copy));
    }
    // The text of an item from the middle of the history copied again, a second after the
    // previous copy: its item moves to the top.
    void putOldCopy() {
        sim.clock.advance(1);
        const int copy = ++copies;
        sim.pasteboard.setString(sampleText(itemCount / 2 + copy));
    }
    void runHeldWork() { held->runAll(); }
};

void BM_RecordCopyMainThreadAtTenThousandItems(benchmark::State& state) {
    RecordingDesk desk;
    if (desk.store->items().size() != static_cast<std::size_t>(itemCount)) {
        state.SkipWithError("the history did not open with 10,000 items");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        desk.putNewCopy();
        state.ResumeTiming();
        // The watcher's look: reads the copy and hands its write to the worker.
        desk.sim.mainQueue.advance(PasteboardWatcher::interval);
        state.PauseTiming();
        desk.runHeldWork();
        state.ResumeTiming();
        // What the worker hands back: the new item put in place, the pruned one dropped.
        desk.sim.mainQueue.runUntilIdle();
    }
    state.counters["items"] = static_cast<double>(desk.store->items().size());
}
BENCHMARK(BM_RecordCopyMainThreadAtTenThousandItems)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_RecordCopyWorkerAtTenThousandItems(benchmark::State& state) {
    RecordingDesk desk;
    for (auto _ : state) {
        state.PauseTiming();
        desk.putNewCopy();
        desk.sim.mainQueue.advance(PasteboardWatcher::interval);
        state.ResumeTiming();
        desk.runHeldWork();
        state.PauseTiming();
        desk.sim.mainQueue.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordCopyWorkerAtTenThousandItems)->Unit(benchmark::kMillisecond)->Iterations(200);

// Counts the paints of the widgets of the list's window and the changes of its rows, so a timed
// step can wait for the frame that shows it: the search field's frame after a keystroke, and the
// rows' frame after any change of the rows.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* field, QAbstractItemView* rows) : field_(field), viewport_(rows->viewport()) {
        field_->installEventFilter(this);
        viewport_->installEventFilter(this);
        QAbstractItemModel* model = rows->model();
        const auto changed = [this] { ++changes_; };
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            ++changes_;
            ++rebuilds;
        });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
            ++changes_;
            ++rebuilds;
        });
    }

    // Starts a step: what was painted before it does not count.
    void begin() {
        fieldPainted_ = false;
        changesAtBegin_ = changes_;
        changesPainted_ = changes_;
    }
    // Whether the step's frame is painted: the field (when `needField`) and, when the rows
    // changed, the rows after their last change.
    bool painted(bool needField) const {
        return (!needField || fieldPainted_) && changesPainted_ == changes_;
    }
    bool rowsChanged() const { return changes_ != changesAtBegin_; }
    // Runs the event loop until the step's frame is painted; false when it never is.
    bool waitForFrame(bool needField) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!painted(needField)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QApplication::processEvents();
        }
        return true;
    }

    // Model resets and layout changes seen (a rebuild of every row in place of a change).
    int rebuilds = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (watched == field_)
                fieldPainted_ = true;
            else if (watched == viewport_)
                changesPainted_ = changes_;
        }
        return false;
    }

private:
    QWidget* field_;
    QWidget* viewport_;
    std::uint64_t changes_ = 0;
    std::uint64_t changesAtBegin_ = 0;
    std::uint64_t changesPainted_ = 0;
    bool fieldPainted_ = false;
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The value below which the fraction `share` of `values` lies (the nearest rank); 0 for none.
double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// The two timed parts of a recorded copy: the watcher's look, and putting in place what the worker
// handed back up to the frame.
struct CopySpans {
    std::chrono::steady_clock::time_point look = {};
    std::chrono::steady_clock::time_point lookEnd = {};
    std::chrono::steady_clock::time_point apply = {};
    std::chrono::steady_clock::time_point applyEnd = {};
};

// With CORVELLA_COPY_SPANS set to a file, appends a line for each copy: the argument, the timed
// milliseconds, and the starts and ends of its two timed parts on the steady clock
// (CLOCK_MONOTONIC) in nanoseconds, which `perf record -k CLOCK_MONOTONIC` and `perf script --time`
// take to profile the slowest copies.
void writeSpans(const benchmark::State& state, const std::vector<double>& copies,
                const std::vector<CopySpans>& spans) {
    const char* file = std::getenv("CORVELLA_COPY_SPANS");
    if (!file || !*file)
        return;
    std::ofstream out(file, std::ios::app);
    const auto nanoseconds = [](std::chrono::steady_clock::time_point at) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    };
    for (std::size_t i = 0; i < copies.size() && i < spans.size(); ++i)
        out << state.range(0) << ' ' << copies[i] << ' ' << nanoseconds(spans[i].look) << ' '
            << nanoseconds(spans[i].lookEnd) << ' ' << nanoseconds(spans[i].apply) << ' '
            << nanoseconds(spans[i].applyEnd) << '\n';
}

// The smallest and largest of the repetitions, next to their mean and median.
template <class Benchmark> Benchmark* withRange(Benchmark* benchmark) {
    return benchmark
        ->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics(
            "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// The same with the history list made (in an offscreen window), each copy timed on the main
// thread to the end of the frame that shows its row: the row of the new copy is made and the
// pruned one's taken out. The worker's share is not timed. Argument 0: the panel was opened once
// and hidden again, as it stays between uses (no frame); 1: the list is on screen while the copy
// comes in; 2: on screen, and each copy is of an item from the middle of the history, whose row
// moves to the top. Reports the mean, the 90th and 99th percentiles and the worst copy, how many
// copies took longer than a 16 ms frame, and apart the first copy (the first use of what the list
// and the watcher set up lazily) and the worst of the others. On a busy machine the worst copies
// are those whose frame waited for other threads: Qt's raster engine hands large fills to its
// thread pool and waits for every part.
void BM_RecordCopyMainThreadWithTheList(benchmark::State& state) {
    QApplication* application = offscreenApplication();
    RecordingDesk desk;
    QWidget window;
    window.resize(380, 460);
    auto* list = new ClipboardListView(
        *desk.store, [] {}, &window);
    window.show();
    QApplication::processEvents();
    const bool onScreen = state.range(0) != 0;
    if (!onScreen) {
        window.hide();
        QApplication::processEvents();
    }
    auto* rows = list->findChild<QAbstractItemView*>(QStringLiteral("clipboardRows"));
    auto* field = list->findChild<QWidget*>(QStringLiteral("clipboardSearchField"));
    FrameWatch frames(field, rows);
    double worst = 0;
    double first = -1;
    double worstAfterFirst = 0;
    std::vector<double> copies;
    // Each copy's two timed spans on the steady clock, for a profile of the slowest ones.
    std::vector<CopySpans> spans;
    for (auto _ : state) {
        if (state.range(0) == 2)
            desk.putOldCopy();
        else
            desk.putNewCopy();
        frames.begin();
        // The watcher's look: reads the copy and hands its write to the worker.
        auto start = std::chrono::steady_clock::now();
        CopySpans span{.look = start};
        desk.sim.mainQueue.advance(PasteboardWatcher::interval);
        span.lookEnd = std::chrono::steady_clock::now();
        double milliseconds = millisecondsSince(start);
        desk.runHeldWork();
        // What the worker hands back put in place, and the frame that shows it.
        start = std::chrono::steady_clock::now();
        span.apply = start;
        desk.sim.mainQueue.runUntilIdle();
        QApplication::processEvents();
        if (onScreen && !frames.waitForFrame(false)) {
            state.SkipWithError("the rows were not painted after a copy");
            break;
        }
        milliseconds += millisecondsSince(start);
        span.applyEnd = std::chrono::steady_clock::now();
        spans.push_back(span);
        state.SetIterationTime(milliseconds / 1000);
        worst = std::max(worst, milliseconds);
        copies.push_back(milliseconds);
        if (first < 0)
            first = milliseconds;
        else
            worstAfterFirst = std::max(worstAfterFirst, milliseconds);
        // What the list deleted later goes when control returns to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["rows"] = static_cast<double>(rows->model()->rowCount());
    state.counters["worst_ms"] = worst;
    state.counters["first_ms"] = first;
    state.counters["worst_after_first_ms"] = worstAfterFirst;
    state.counters["p90_ms"] = percentile(copies, 0.90);
    state.counters["p99_ms"] = percentile(copies, 0.99);
    state.counters["over_16ms"] = static_cast<double>(
        std::count_if(copies.begin(), copies.end(), [](double milliseconds) { return milliseconds > 16; }));
    state.counters["rebuilds"] = frames.rebuilds;
    writeSpans(state, copies, spans);
    benchmark::DoNotOptimize(application);
}
BENCHMARK(BM_RecordCopyMainThreadWithTheList)
    ->Apply([](benchmark::internal::Benchmark* b) { withRange(b); })
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// Opening the panel's list over the 10,000 items, timed to the end of its first paint. Argument 0:
// the list is made and shown, as at the panel's first opening; 1: a list made before and hidden is
// shown again, as at every later opening.
void BM_OpenTheListAtTenThousandItems(benchmark::State& state) {
    QApplication* application = offscreenApplication();
    RecordingDesk desk;
    std::unique_ptr<QWidget> window;
    const auto make = [&] {
        window = std::make_unique<QWidget>();
        window->resize(380, 460);
        new ClipboardListView(
            *desk.store, [] {}, window.get());
    };
    if (state.range(0) == 1) {
        make();
        window->show();
        QApplication::processEvents();
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(0) == 0) {
            window.reset();
            QApplication::processEvents();
        } else {
            window->hide();
            QApplication::processEvents();
        }
        state.ResumeTiming();
        if (state.range(0) == 0)
            make();
        window->show();
        QApplication::processEvents();
    }
    benchmark::DoNotOptimize(application);
}
BENCHMARK(BM_OpenTheListAtTenThousandItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

// Typing "invoice" into the search field of the shown list over the 10,000 items and deleting it
// again with Backspace, one key event at a time sent to the focused field, each timed from the key
// to the end of the frame that shows it: the field's text, and the rows after the history's search
// took out the rows that match no more and put back those that match again. Reports the mean and
// the worst keystroke, and the model's resets and layout changes (a rebuild of every row, which
// filtering must not need).
void BM_TypeIntoTheListAtTenThousandItems(benchmark::State& state) {
    QApplication* application = offscreenApplication();
    RecordingDesk desk;
    QWidget window;
    window.resize(380, 460);
    auto* list = new ClipboardListView(
        *desk.store, [] {}, &window);
    window.show();
    // Active at once, as a click on it makes it (deprecated since Qt 6.5 for activateWindow, which
    // only asks the window system).
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(&window);
    QT_WARNING_POP
    QApplication::processEvents();
    auto* rows = list->findChild<QAbstractItemView*>(QStringLiteral("clipboardRows"));
    auto* field = list->findChild<QWidget*>(QStringLiteral("clipboardSearchField"));
    field->setFocus();
    QApplication::processEvents();
    FrameWatch frames(field, rows);
    struct Keystroke {
        Qt::Key key;
        QString text;
    };
    const QString word = QStringLiteral("invoice");
    std::vector<Keystroke> keystrokes;
    for (const QChar letter : word)
        keystrokes.push_back({static_cast<Qt::Key>(Qt::Key_A + (letter.unicode() - u'a')), QString(letter)});
    for (qsizetype count = word.size(); count > 0; --count)
        keystrokes.push_back({Qt::Key_Backspace, QString()});
    std::size_t next = 0;
    double worst = 0;
    int framesWithRows = 0;
    for (auto _ : state) {
        const Keystroke& keystroke = keystrokes[next];
        frames.begin();
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, keystroke.key, Qt::NoModifier, keystroke.text);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, keystroke.key, Qt::NoModifier, keystroke.text);
        QApplication::sendEvent(field, &release);
        if (!frames.waitForFrame(true)) {
            state.SkipWithError("no frame was painted after a keystroke");
            break;
        }
        const double milliseconds = millisecondsSince(start);
        state.SetIterationTime(milliseconds / 1000);
        worst = std::max(worst, milliseconds);
        framesWithRows += frames.rowsChanged() ? 1 : 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        next = (next + 1) % keystrokes.size();
    }
    // After the last keystroke the field holds as many letters as the cycle had typed by then.
    const auto typed = static_cast<qsizetype>(next);
    if (list->query().size() != (typed <= word.size() ? typed : 2 * word.size() - typed))
        state.SkipWithError("the keystrokes did not reach the search field");
    state.counters["worst_ms"] = worst;
    state.counters["rows_changed"] = framesWithRows;
    state.counters["rebuilds"] = frames.rebuilds;
    benchmark::DoNotOptimize(application);
}
BENCHMARK(BM_TypeIntoTheListAtTenThousandItems)
    ->Apply([](benchmark::internal::Benchmark* b) { withRange(b); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(140);

// A copy recorded the way it was before, all on the main thread: the write and the pruning, then
// the whole history read, decrypted and compared with the list held.
void BM_RecordCopyReloadingAtTenThousandItems(benchmark::State& state) {
    RecordingDesk desk;
    const ClipboardRepository repository = desk.repository();
    std::vector<ClipboardItem> list = repository.items();
    for (auto _ : state) {
        desk.sim.clock.advance(1);
        const int copy = ++desk.copies;
        const std::string text = "copied " + std::to_string(copy) + " " + sampleText(copy);
        repository.add(ClipboardContent{.text = text}, ClipboardPreview(text), "org.example.Editor",
                       desk.sim.clock.now());
        repository.prune(itemCount, 0, desk.sim.clock.now());
        auto reloaded = repository.items();
        if (reloaded != list)
            list = std::move(reloaded);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_RecordCopyReloadingAtTenThousandItems)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
