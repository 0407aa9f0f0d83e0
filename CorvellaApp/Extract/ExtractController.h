#pragma once

#include "CorvellaApp/Extract/ArchiveExtractor.h"
#include "CorvellaApp/Extract/ExtractServices.h"
#include "CorvellaApp/Extract/SevenZipProcess.h"
#include "CorvellaApp/Shell/ExtractionEntry.h"
#include "CorvellaCore/Extract/ExtractFailure.h"
#include "Host/Executor.h"
#include "Host/FileOperations.h"
#include "Host/FileTree.h"
#include "Host/Lifetime.h"
#include "Host/Log.h"
#include "Host/MainQueue.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace corvella {

class SettingsSource;
class ShellCommands;

// The extraction queue: every archive handed to the program reaches the pipeline through here,
// one at a time and in the order it was handed in. Around each run it asks for passwords (the
// last good one first, silently), for another folder when the archive's own cannot be written,
// moves the archive to the Trash when the setting asks for it (off the main thread; the next archive
// waits for it), and reveals the results when a
// batch ended well. Lives on the main thread; the pipeline runs on a serial lane of the executor.
class ExtractController final : public QObject, public ExtractionEntry {
    Q_OBJECT
    Q_PROPERTY(bool workerRunning READ workerRunning NOTIFY workerRunningChanged)

public:
    struct State {
        enum class Kind { working, needsPassword, done, failed, waiting, stopped };
        Kind kind = Kind::waiting;
        // working: 0...100 and the entry being written, when known.
        int percent = 0;
        std::optional<std::string> entry;
        // needsPassword: the password the user typed before was refused.
        bool wrong = false;
        // done: what was placed beside the archive (none for an empty archive), whether some
        // entries were damaged, and how many links were left out for pointing outside it.
        std::optional<std::filesystem::path> result;
        bool damaged = false;
        std::size_t linksLeftOut = 0;
        // failed: the text the user reads.
        QString message;

        bool operator==(const State&) const = default;

        static State working(int percent = 0, std::optional<std::string> entry = std::nullopt) {
            State state = of(Kind::working);
            state.percent = percent;
            state.entry = std::move(entry);
            return state;
        }
        static State needsPassword(bool wrong) {
            State state = of(Kind::needsPassword);
            state.wrong = wrong;
            return state;
        }
        static State done(std::optional<std::filesystem::path> result, bool damaged,
                          std::size_t linksLeftOut = 0) {
            State state = of(Kind::done);
            state.result = std::move(result);
            state.damaged = damaged;
            state.linksLeftOut = linksLeftOut;
            return state;
        }
        static State failed(QString message) {
            State state = of(Kind::failed);
            state.message = std::move(message);
            return state;
        }
        static State waiting() { return of(Kind::waiting); }
        static State stopped() { return of(Kind::stopped); }

    private:
        static State of(Kind kind) {
            State state;
            state.kind = kind;
            return state;
        }
    };

    struct Item {
        std::uint64_t id = 0;
        std::filesystem::path url;
        State state;
        bool fromShelf = false;

        bool operator==(const Item&) const = default;
    };

    // How one run of the pipeline ended.
    using Outcome = ExtractExpected<ArchiveExtractor::Result>;
    using Completion = std::function<void(Outcome)>;
    using ExtractFunction =
        std::function<void(const std::filesystem::path& archive, const std::optional<std::filesystem::path>& into,
                           SevenZipProcess::Progress progress, SevenZipProcess::PasswordSource password,
                           std::stop_token stop, Completion completion)>;

    // What the queue needs of the rest of the program; tests script every one of the actions.
    struct Dependencies {
        // Where later turns of the queue run.
        host::MainQueue& mainQueue;
        host::Log& log;
        // Lists an archive's folder to find the volume set it belongs to.
        host::FileOperations& fileOperations;
        // Where archives are moved to the Trash, off the main thread.
        host::Lane& trashLane;
        // Starts one extraction and returns at once. `progress` and `password` may be called
        // from any thread; `completion` must be called exactly once, on the main thread.
        ExtractFunction extract = {};
        // Called when archives were queued, before the window shows, to ready off the main thread
        // what extractions need once per run of the program.
        std::function<void()> prepare = {};
        // Shows the window (made once, centred when hidden) and brings it to the front.
        std::function<void()> showWindow = {};
        // Closes the window; the window then calls windowWillClose().
        std::function<void()> closeWindow = {};
        std::function<bool()> isWindowVisible = {};
        // Asks for a folder to extract the archive into; answers on the main thread, none when
        // the user chose nothing.
        std::function<void(const std::filesystem::path& archive,
                           std::function<void(std::optional<std::filesystem::path>)> chosen)>
            chooseFolder = {};
        // Whether archives go to the Trash after a clean extraction.
        std::function<bool()> trashArchives = {};
        // Moves the files to the Trash, on `trashLane`; the error text of the first that failed, else
        // none.
        std::function<std::optional<std::string>(const std::vector<std::filesystem::path>&)> moveToTrash = {};
        // Shows the paths in the file manager.
        std::function<void(const std::vector<std::filesystem::path>&)> reveal = {};
        // Hands results back to the drop zone shelf.
        std::function<void(const std::vector<std::filesystem::path>&)> addToShelf = {};
    };

    explicit ExtractController(Dependencies dependencies, QObject* parent = nullptr);
    // The services of the queue from `system`, the archives moved to the Trash on its pool; no
    // action is wired.
    static Dependencies servicesOf(const ExtractServices& system);
    ~ExtractController() override;

    // The program's queue, with the real pipeline, the Extract window and the file manager; the
    // application's settings say whether archives go to the Trash, and finished folders go to
    // the shelf through `shell`. Never destroyed.
    static ExtractController* make(const ExtractServices& system, SettingsSource& settings,
                                   ShellCommands& shell);
    // The real pipeline on `system`: each extraction on a thread of its own, its end posted to the
    // main queue unless `owner` (which outlives the function) has ended by then; its end also stops
    // the run.
    static ExtractFunction pipeline(const ExtractServices& system, const host::Lifetime& owner);
    // Moves the files to the freedesktop Trash of their volume, where the file manager can put
    // them back; the error of the first that could not be moved, else none.
    static std::optional<std::string> moveToTrash(host::FileTree& tree,
                                                  const std::vector<std::filesystem::path>& files);

    // Queues the archives (a volume set once, whichever parts are handed in), shows the window
    // and starts the worker when none runs.
    void open(const std::vector<std::filesystem::path>& files, bool fromShelf) override;
    bool isWindowVisible() const override;

    const std::vector<Item>& items() const { return items_; }
    // The results of the rows done so far, in queue order.
    std::vector<std::filesystem::path> results() const;
    // True from the worker's start until it has finished its run.
    bool workerRunning() const { return workerRunning_; }

    // Shows the results so far in the file manager.
    void revealResults();
    // Cancels the run: the current archive and every waiting one end stopped.
    void stop();
    // The user's answer to the waiting password prompt: a password, or none to skip the archive.
    void answerPassword(std::optional<std::string> password);
    // The window is closing: stops, empties the list and forgets the remembered password.
    void windowWillClose();

    // The text shown for a failure of 7-Zip.
    static QString message(const ExtractFailure& failure);
    // The key of the volume set the archive belongs to: its folder and the set's first part.
    static std::string firstPart(const host::FileOperations& files, const std::filesystem::path& archive);

signals:
    void itemsChanged();
    void workerRunningChanged();

private:
    struct Row;
    struct Attempt {
        std::string password;
        bool typed = false;
    };
    struct PasswordRequest {
        std::uint64_t id = 0;
        SevenZipProcess::Reply reply;
    };

    void startIfNeeded();
    void next();
    void endWorker();
    void beginAttempt();
    void completed(std::uint64_t generation, Outcome outcome);
    void askPassword(std::uint64_t generation, SevenZipProcess::Reply reply);
    void progress(std::uint64_t generation, const SevenZipProgress& report);
    void update(std::uint64_t id, State state);
    Item* item(std::uint64_t id);
    void endRow(State state);
    void finish();
    void setWorkerRunning(bool running);
    void resolvePasswordRequest(std::optional<std::string> answer);

    Dependencies dependencies_;
    std::vector<Item> items_;
    std::uint64_t nextId_ = 1;
    bool workerRunning_ = false;
    bool cancelled_ = false;
    std::optional<std::string> lastPassword_;
    std::optional<PasswordRequest> passwordRequest_;
    std::optional<Attempt> attempt_;
    std::unique_ptr<Row> row_;
    std::uint64_t generation_ = 0;
    std::stop_source stop_;
    host::Lifetime lifetime_;
};

} // namespace corvella
