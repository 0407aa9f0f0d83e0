/*
 * Works through a list of archives one at a time and retries an archive when a password or a
 * destination folder turns out to be needed. Opening files queues rows; `next` takes the first
 * waiting row, `beginAttempt` hands it to the extract function, and `completed` ends the row or
 * starts another attempt. Progress, password prompts and outcomes return through the main queue,
 * each with the generation of its attempt, so that late ones are recognised. The list, the current
 * row and the pending prompt are changed on that queue alone, without locks. Each password prompt
 * has to be answered, if only with none, because the extraction waits for the reply.
 */
#include "CorvellaApp/Extract/ExtractController.h"

#include "CorvellaApp/Extract/ExtractWindow.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Shell/ShellCommands.h"
#include "CorvellaCore/Extract/ArchiveVolumes.h"
#include "Host/ChildProcesses.h"
#include "Host/Executor.h"
#include "Host/Paths.h"
#include "Host/Workspace.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace corvella {

// The archive being worked on and what its attempts have learned so far.
struct ExtractController::Row {
    // The id of the list's item. The row is looked up by it each time, because the list may grow
    // or be emptied while an attempt runs.
    std::uint64_t id = 0;
    std::filesystem::path url;
    // Where to extract when the archive's own folder could not be written to; it is kept for the
    // row's later attempts.
    std::optional<std::filesystem::path> folder;
    // Limits the folder chooser to once per row: a chosen folder that cannot be written to either
    // ends the row as failed.
    bool chooserOffered = false;
    // A typed password was refused, so the next prompt says so.
    bool wrong = false;
    // Whether the password that opened an earlier archive may still be tried before asking.
    // Cleared once this archive refused it; otherwise each new attempt would offer it again.
    bool tryLast = true;
};

namespace {

// Rows that are done, failed or stopped do not count, so their archives can be opened again.
bool isActive(const ExtractController::State& state) {
    using Kind = ExtractController::State::Kind;
    return state.kind == Kind::working || state.kind == Kind::needsPassword || state.kind == Kind::waiting;
}

// The words for the log, in English and untranslated; `message` has those for the window.
std::string describe(const ExtractFailure& failure) {
    switch (failure.kind) {
    case ExtractFailure::Kind::missingPart:
        return "missing part " + failure.text;
    case ExtractFailure::Kind::other:
        return "other: " + failure.text;
    case ExtractFailure::Kind::wrongPassword:
        return "wrong password";
    case ExtractFailure::Kind::noSpace:
        return "no space";
    case ExtractFailure::Kind::notAnArchive:
        return "not an archive";
    case ExtractFailure::Kind::damaged:
        return "damaged";
    case ExtractFailure::Kind::missingFile:
        return "missing file " + failure.text;
    case ExtractFailure::Kind::notAFile:
        return "not a file: " + failure.text;
    case ExtractFailure::Kind::encrypted:
        return "encrypted, and nothing here decrypts it";
    case ExtractFailure::Kind::solidRar:
        return "a solid RAR archive, which nothing here unpacks";
    case ExtractFailure::Kind::oldRar:
        return "compressed by RAR 1.5 or 2.0, which nothing here unpacks";
    case ExtractFailure::Kind::rarFeature:
        return "a RAR archive with something in it that nothing here reads";
    case ExtractFailure::Kind::notPermitted:
        return "not permitted to read " + failure.text;
    case ExtractFailure::Kind::cannotWrite:
        return "cannot write to the folder";
    case ExtractFailure::Kind::cancelled:
        return "cancelled";
    }
    return "unknown";
}

} // namespace

ExtractController::ExtractController(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {}

// Ends the attempt under way and answers the prompt on show. A prompt still queued at this point
// is answered by the closure in `beginAttempt`, which finds the lifetime over.
ExtractController::~ExtractController() {
    stop_.request_stop();
    if (passwordRequest_)
        passwordRequest_->reply(std::nullopt);
}

// Adds the files that are not being worked on already. Two files count as the same archive when
// they lead to the same first part: with part 1 of a set waiting, opening its part 2 adds nothing.
// The window is shown even when nothing was added, so that the user sees the row that is already
// there.
void ExtractController::open(const std::vector<std::filesystem::path>& files, bool fromShelf) {
    std::set<std::string> keys;
    for (const Item& row : items_)
        if (isActive(row.state))
            keys.insert(firstPart(dependencies_.fileOperations, row.url));
    bool added = false;
    for (const std::filesystem::path& file : files) {
        // The set also takes in the keys of this call, so two parts of one set opened together
        // make one row, under the path that came first.
        if (!keys.insert(firstPart(dependencies_.fileOperations, file)).second)
            continue;
        items_.push_back({.id = nextId_++, .url = file, .state = State::waiting(), .fromShelf = fromShelf});
        added = true;
    }
    if (added && dependencies_.prepare)
        dependencies_.prepare();
    if (added)
        emit itemsChanged();
    if (dependencies_.showWindow)
        dependencies_.showWindow();
    // A worker already running needs no start: it finds the new rows when it looks for the next
    // waiting one.
    startIfNeeded();
}

bool ExtractController::isWindowVisible() const {
    return dependencies_.isWindowVisible && dependencies_.isWindowVisible();
}

// Archives that held nothing are done without a result and are left out.
std::vector<std::filesystem::path> ExtractController::results() const {
    std::vector<std::filesystem::path> found;
    for (const Item& row : items_)
        if (row.state.kind == State::Kind::done && row.state.result)
            found.push_back(*row.state.result);
    return found;
}

void ExtractController::revealResults() {
    const std::vector<std::filesystem::path> found = results();
    if (!found.empty() && dependencies_.reveal)
        dependencies_.reveal(found);
}

// Asks the worker to end. The current row changes only when its outcome arrives in `completed`;
// the rows still waiting are marked stopped by `endWorker`.
void ExtractController::stop() {
    if (!workerRunning_)
        return;
    // The stop source ends just the current attempt; this flag keeps `next` from taking another
    // row and `completed` from trying again.
    cancelled_ = true;
    stop_.request_stop();
    // A prompt left waiting would keep the pipeline, and with it the worker, for ever.
    resolvePasswordRequest(std::nullopt);
}

// Passes on what the user typed, or none when the prompt was dismissed. Without a pending prompt
// the answer is ignored.
void ExtractController::answerPassword(std::optional<std::string> password) {
    if (!passwordRequest_)
        return;
    // Read now, because answering clears the request.
    const std::uint64_t id = passwordRequest_->id;
    if (password) {
        // Recorded before the reply lets the extraction go on: `completed` needs to know which
        // password was used and that it was typed, to remember it or to ask again.
        attempt_ = Attempt{.password = *password, .typed = true};
        update(id, State::working());
    }
    resolvePasswordRequest(std::move(password));
}

void ExtractController::resolvePasswordRequest(std::optional<std::string> answer) {
    if (!passwordRequest_)
        return;
    // The request is taken out and cleared before the reply is called, so a call that comes back
    // here finds nothing pending and no prompt is answered twice.
    SevenZipProcess::Reply reply = std::move(passwordRequest_->reply);
    passwordRequest_.reset();
    reply(std::move(answer));
}

// Stops the work and forgets the list. An attempt may still be ending after this; its updates then
// find no item with their id and change nothing.
void ExtractController::windowWillClose() {
    stop();
    if (!items_.empty()) {
        items_.clear();
        emit itemsChanged();
    }
    // The remembered password lasts no longer than the list it was typed for.
    lastPassword_.reset();
}

QString ExtractController::message(const ExtractFailure& failure) {
    switch (failure.kind) {
    case ExtractFailure::Kind::missingPart:
        return tr("A part is missing: %1. Put every part in the same folder.")
            .arg(QString::fromStdString(failure.text));
    case ExtractFailure::Kind::other:
        // An empty text gets the general sentence. `completed` relies on this when it reports a
        // refusal that has no words of its own.
        if (!failure.text.empty())
            return QString::fromStdString(failure.text);
        return tr("The archive couldn't be extracted.");
    case ExtractFailure::Kind::noSpace:
        return tr("There isn't enough free space on the disk.");
    case ExtractFailure::Kind::notAnArchive:
        return tr("This isn't an archive Corvella can open.");
    case ExtractFailure::Kind::damaged:
        return tr("The archive is damaged.");
    case ExtractFailure::Kind::missingFile:
        return tr("%1 isn't there. It may have been moved or deleted.")
            .arg(QString::fromStdString(failure.text));
    case ExtractFailure::Kind::notAFile:
        return tr("%1 isn't a file Corvella can open.").arg(QString::fromStdString(failure.text));
    case ExtractFailure::Kind::encrypted:
        return tr("This RAR archive is encrypted, which Corvella can't open.");
    case ExtractFailure::Kind::solidRar:
        return tr("This is a solid RAR archive, a kind Corvella can't open.");
    case ExtractFailure::Kind::oldRar:
        return tr("This RAR archive was made by an old version of RAR, which Corvella can't open.");
    case ExtractFailure::Kind::rarFeature:
        return tr("This RAR archive uses a feature of RAR that Corvella can't open.");
    case ExtractFailure::Kind::notPermitted:
        return tr("Corvella may not read %1: its permissions don't let you open it.")
            .arg(QString::fromStdString(failure.text));
    case ExtractFailure::Kind::cannotWrite:
        return tr("Corvella can't write to this folder.");
    // `completed` deals with both kinds itself, so neither normally gets here with a sentence to
    // show.
    case ExtractFailure::Kind::wrongPassword:
    case ExtractFailure::Kind::cancelled:
        break;
    }
    return tr("The archive couldn't be extracted.");
}

// The key by which `open` tells archives apart: the path of the first volume, found from the names
// beside the archive. The folder is used as given and not resolved, so the key compares as plain
// text.
std::string ExtractController::firstPart(const host::FileOperations& files,
                                         const std::filesystem::path& archive) {
    const std::filesystem::path folder = archive.parent_path();
    std::vector<std::string> siblings;
    // A bare file name has an empty parent, which stands for the current folder. When the listing
    // fails, names gathered up to then are dropped, so the set is never worked out from half a
    // folder.
    if (!files.listFolder(folder.empty() ? "." : folder, [&siblings](host::FolderEntry&& entry) {
            siblings.push_back(std::move(entry.name));
        }))
        siblings.clear();
    const ArchiveVolumes volumes = ArchiveVolumes::resolve(archive.filename().string(), siblings);
    return (folder / volumes.first).string();
}

void ExtractController::startIfNeeded() {
    if (workerRunning_)
        return;
    // Cleared only when a new worker starts, so a stop holds until the worker it was meant for has
    // ended.
    cancelled_ = false;
    setWorkerRunning(true);
    next();
}

void ExtractController::next() {
    // The list is searched afresh each time, because rows may have been added or removed during
    // the last extraction.
    const auto waiting = std::find_if(items_.begin(), items_.end(),
                                      [](const Item& row) { return row.state.kind == State::Kind::waiting; });
    if (cancelled_ || waiting == items_.end()) {
        endWorker();
        return;
    }
    // A fresh row: the chosen folder, the refused passwords and the chooser offer of the last
    // archive do not carry over.
    row_ = std::make_unique<Row>();
    row_->id = waiting->id;
    row_->url = waiting->url;
    beginAttempt();
}

void ExtractController::endWorker() {
    row_.reset();
    bool changed = false;
    // Waiting rows are left here only after a stop; otherwise `next` would have taken them.
    for (Item& row : items_)
        if (row.state.kind == State::Kind::waiting) {
            row.state = State::stopped();
            changed = true;
        }
    if (changed)
        emit itemsChanged();
    // Switched off before `finish`, which may call `windowWillClose`: the `stop` in there then
    // returns at once instead of cancelling a worker that has ended.
    setWorkerRunning(false);
    finish();
}

// Starts one run of the current row, the first or a repeated one. Callers check `cancelled_`
// beforehand, because the new stop source knows nothing of a stop asked of the old one.
void ExtractController::beginAttempt() {
    update(row_->id, State::working());
    // Forgets the password of the previous run, so that a refusal or success is not credited to
    // one this run never used.
    attempt_.reset();
    stop_ = std::stop_source();
    // Marks what this run sends back. If run 4 is refused and run 5 starts, a progress report of
    // run 4 still in the queue no longer matches and is dropped.
    const std::uint64_t generation = ++generation_;
    host::MainQueue& mainQueue = dependencies_.mainQueue;
    // Called from reading threads, so it does no more than post; the controller's members are
    // touched once the main queue runs the closure.
    auto progress = [this, &mainQueue, life = lifetime_.handle(),
                     generation](const SevenZipProgress& report) {
        life.post(mainQueue, [this, generation, report] { this->progress(generation, report); });
    };
    auto password = [this, &mainQueue, life = lifetime_.handle(), generation](SevenZipProcess::Reply reply) {
        // Not dropped with the rest once this queue is gone: a prompt nobody answers would hold
        // the run, so it is answered "none".
        mainQueue.post([this, life, generation, reply = std::move(reply)]() mutable {
            if (!life.alive()) {
                reply(std::nullopt);
                return;
            }
            askPassword(generation, std::move(reply));
        });
    };
    auto completion =
        lifetime_.guard([this, generation](Outcome outcome) { completed(generation, std::move(outcome)); });
    dependencies_.extract(row_->url, row_->folder, std::move(progress), std::move(password),
                          stop_.get_token(), std::move(completion));
}

// Answers a prompt with the remembered password if this row has not refused it, and otherwise
// shows it to the user. A prompt from an earlier attempt, or one that comes after a stop, gets
// none at once.
void ExtractController::askPassword(std::uint64_t generation, SevenZipProcess::Reply reply) {
    if (generation != generation_ || !row_ || cancelled_) {
        reply(std::nullopt);
        return;
    }
    if (row_->tryLast && lastPassword_) {
        // Noted as not typed: if it is refused, the user is asked without being told that a
        // password was wrong.
        attempt_ = Attempt{.password = *lastPassword_, .typed = false};
        reply(*lastPassword_);
        return;
    }
    // One prompt at a time: an older one can no longer be answered.
    resolvePasswordRequest(std::nullopt);
    update(row_->id, State::needsPassword(row_->wrong));
    passwordRequest_ = PasswordRequest{.id = row_->id, .reply = std::move(reply)};
}

void ExtractController::progress(std::uint64_t generation, const SevenZipProgress& report) {
    if (generation != generation_ || !row_)
        return;
    const Item* row = item(row_->id);
    // A report queued before a prompt may arrive after it. Without this check it would put the row
    // back to working and hide the password request.
    if (!row || row->state.kind != State::Kind::working)
        return;
    update(row_->id, State::working(std::clamp(report.percent, 0, 100), report.item));
}

// Decides how the row goes on after a run: done, stopped, failed, or another attempt. Outcomes of
// an earlier attempt, or of a row that has ended, are ignored.
void ExtractController::completed(std::uint64_t generation, Outcome outcome) {
    if (generation != generation_ || !row_)
        return;
    // The run is over, so a prompt still on show can no longer help it.
    resolvePasswordRequest(std::nullopt);
    host::Log& log = dependencies_.log;
    if (outcome) {
        const ArchiveExtractor::Result* result = &*outcome;
        const State done = State::done(result->item, result->damaged, result->linksLeftOut);
        update(row_->id, done);
        // Only a password used in a successful run is remembered. An archive that asked for none
        // leaves the remembered one as it was.
        if (attempt_)
            lastPassword_ = attempt_->password;
        // An archive with entries left out still holds something that is not beside it: it stays.
        if (!result->damaged && result->linksLeftOut == 0 && dependencies_.trashArchives &&
            dependencies_.trashArchives() && dependencies_.moveToTrash) {
            // The row ends once its archive is in the Trash, so that the next run, and what is
            // revealed at the end, come after the move.
            host::runThenDeliver(
                dependencies_.trashLane, dependencies_.mainQueue, lifetime_,
                [move = dependencies_.moveToTrash, parts = result->parts](std::stop_token) {
                    return move(parts);
                },
                [this, generation, done](std::optional<std::string> error) {
                    // A failed move is logged and no more: the extraction itself succeeded, and
                    // the row still ends as done.
                    if (error)
                        dependencies_.log.error(host::LogCategory::extract,
                                                "couldn't move an archive to the Trash: " + *error);
                    if (generation == generation_ && row_)
                        endRow(done);
                });
            return;
        }
        endRow(done);
        return;
    }
    const ExtractFailure failure = outcome.failure();
    switch (failure.kind) {
    case ExtractFailure::Kind::cancelled:
        endRow(State::stopped());
        return;
    case ExtractFailure::Kind::cannotWrite:
        // While the chooser is open, the row stays the current one and the worker counts as
        // running, so no other archive is started.
        if (!row_->chooserOffered && dependencies_.chooseFolder && !cancelled_) {
            row_->chooserOffered = true;
            const std::uint64_t chooserGeneration = generation_;
            dependencies_.chooseFolder(
                row_->url,
                lifetime_.guard([this, chooserGeneration](std::optional<std::filesystem::path> folder) {
                    if (chooserGeneration != generation_ || !row_)
                        return;
                    // The stop may have come while the chooser was open, when no run was there to
                    // report it.
                    if (cancelled_) {
                        endRow(State::stopped());
                        return;
                    }
                    // The chooser was closed without a choice, so the first refusal stands.
                    if (!folder) {
                        endRow(State::failed(tr("Corvella can't write to this folder.")));
                        return;
                    }
                    row_->folder = std::move(folder);
                    beginAttempt();
                }));
            return;
        }
        endRow(State::failed(tr("Corvella can't write to this folder.")));
        return;
    default:
        break;
    }
    if (failure.kind == ExtractFailure::Kind::wrongPassword) {
        // Two kinds of refusal lead to another run. Say a remembered password is refused in run 1:
        // `tryLast` is cleared, and run 2 shows a plain prompt. If the password typed there is
        // refused too, `wrong` is set, and the prompt of run 3 says so. This repeats until a
        // password fits or the user gives up.
        if (attempt_ && !cancelled_) {
            if (!attempt_->typed)
                row_->tryLast = false;
            else
                row_->wrong = true;
            beginAttempt();
            return;
        }
        // Refused without a password of ours in that attempt: another run would only be refused
        // again, for ever, with nobody asked.
        log.error(host::LogCategory::extract,
                  "extraction failed: wrong password reported although none was given");
        endRow(State::failed(message(ExtractFailure::other({}))));
        return;
    }
    log.error(host::LogCategory::extract, "extraction failed: " + describe(failure));
    endRow(State::failed(message(failure)));
}

// Sets the row's final state and frees the place for the next one. With the current row gone,
// callbacks of its run that are still queued return without effect.
void ExtractController::endRow(State state) {
    update(row_->id, std::move(state));
    row_.reset();
    attempt_.reset();
    // Further rows are taken on a later turn, after what the user sees has been redrawn.
    lifetime_.handle().post(dependencies_.mainQueue, [this] { next(); });
}

// Signals only a real change. An unknown id is normal, since the list may have been emptied while
// the row was being worked on.
void ExtractController::update(std::uint64_t id, State state) {
    Item* row = item(id);
    if (!row || row->state == state)
        return;
    row->state = std::move(state);
    emit itemsChanged();
}

// The pointer holds only until the list next changes, as adding or clearing rows may move or
// destroy the item.
ExtractController::Item* ExtractController::item(std::uint64_t id) {
    const auto found =
        std::find_if(items_.begin(), items_.end(), [id](const Item& row) { return row.id == id; });
    return found == items_.end() ? nullptr : &*found;
}

// Runs once the worker has ended. Results go to the shelf in any case; closing the window and
// showing the results happen only when every row is done with nothing left out.
void ExtractController::finish() {
    host::Log& log = dependencies_.log;
    const auto done = std::count_if(items_.begin(), items_.end(),
                                    [](const Item& row) { return row.state.kind == State::Kind::done; });
    log.info(host::LogCategory::extract,
             "extracted " + std::to_string(done) + " of " + std::to_string(items_.size()) + " archive(s)");
    std::vector<std::filesystem::path> shelf;
    for (const Item& row : items_)
        if (row.fromShelf && row.state.kind == State::Kind::done && row.state.result)
            shelf.push_back(*row.state.result);
    if (!shelf.empty() && dependencies_.addToShelf)
        dependencies_.addToShelf(shelf);
    // Closing the window during the run empties the list, and then there is nothing to close or
    // show.
    if (items_.empty())
        return;
    // The window stays open on anything the user has to read: damage, or entries left out.
    for (const Item& row : items_)
        if (row.state.kind != State::Kind::done || row.state.damaged || row.state.linksLeftOut > 0)
            return;
    // Gathered before the window closes, because closing empties the list. Rows from the shelf are
    // left out, as their results went back there; a row without a result contributes the archive's
    // own path.
    std::vector<std::filesystem::path> reveal;
    for (const Item& row : items_)
        if (!row.fromShelf)
            reveal.push_back(row.state.result.value_or(row.url));
    if (dependencies_.closeWindow)
        dependencies_.closeWindow();
    // The window's closing empties the list; without a window there is nothing to close.
    windowWillClose();
    if (!reveal.empty() && dependencies_.reveal)
        dependencies_.reveal(reveal);
}

void ExtractController::setWorkerRunning(bool running) {
    if (workerRunning_ == running)
        return;
    workerRunning_ = running;
    emit workerRunningChanged();
}

// Fills in just the services. The function members stay empty until `make` wires them; apart from
// `extract`, which has to be set before the first `open`, they are tested before use.
ExtractController::Dependencies ExtractController::servicesOf(const ExtractServices& system) {
    return {.mainQueue = system.mainQueue,
            .log = system.log,
            .fileOperations = system.fileOperations,
            .trashLane = system.executor.pool()};
}

// The returned function keeps a copy of `system` but a reference to `owner`, which therefore has
// to outlive it. `make` meets this by storing the function in the very controller whose lifetime
// it passes.
ExtractController::ExtractFunction ExtractController::pipeline(const ExtractServices& system,
                                                               const host::Lifetime& owner) {
    // One extraction at a time, on a lane of its own; quitting stops the one under way.
    return [system, &owner, &mainQueue = system.mainQueue, lane = system.executor.serialLane("extraction")](
               const std::filesystem::path& archive, const std::optional<std::filesystem::path>& into,
               SevenZipProcess::Progress progress, SevenZipProcess::PasswordSource password,
               std::stop_token stop, Completion completion) {
        host::runThenDeliver(
            *lane, mainQueue, owner,
            [system, archive, into, progress = std::move(progress),
             password = std::move(password)](std::stop_token token) -> Outcome {
                return ArchiveExtractor::extract(system, archive, into, progress, password, token);
            },
            std::move(completion), stop);
    };
}

// Moves each part and reports the first failure only. A failure does not end the loop or bring
// back parts already moved: if parts 2 and 3 of 3 fail, part 1 is in the Trash and the text names
// part 2.
std::optional<std::string> ExtractController::moveToTrash(host::FileTree& tree,
                                                          const std::vector<std::filesystem::path>& files) {
    std::optional<std::string> error;
    for (const std::filesystem::path& part : files) {
        // The archive's folder as it really is, so that a link on the way to it (a downloads
        // folder kept on another disk) does not keep the archive out of the Trash.
        const std::filesystem::path folder = part.parent_path().empty() ? "." : part.parent_path();
        // Only the folder is resolved; the part keeps its own name within it.
        const auto moved = tree.moveToTrash(tree.resolved(folder).value_or(folder), part.filename().string());
        if (!moved && !error)
            error = part.filename().string() + ": " + moved.text();
    }
    return error;
}

// Builds the controller with the real services and actions. The actions keep references to
// `settings`, `shell` and several services, so these have to outlive the controller, which the
// caller receives as a plain pointer.
ExtractController* ExtractController::make(const ExtractServices& system, SettingsSource& settings,
                                           ShellCommands& shell) {
    auto* made = new ExtractController(servicesOf(system));
    // The actions are wired on the queue itself: the pipeline delivers only while it lives.
    Dependencies& dependencies = made->dependencies_;
    dependencies.extract = pipeline(system, made->lifetime_);
    // Whether bubblewrap can confine 7-Zip is asked while the window is made.
    dependencies.prepare = [&processes = system.childProcesses] {
        SevenZipProcess::prepareConfinement(processes);
    };
    // The window, made when first shown: the start of the program does not pay for building it.
    auto window = std::make_shared<ExtractWindow*>(nullptr);
    // Makes the window on first use, for showing it or for choosing a folder. The pointer sits in
    // a shared holder, so the closing and visibility actions see the same window once it exists.
    auto shown = [made, window, &paths = system.paths]() -> ExtractWindow& {
        if (!*window)
            *window = new ExtractWindow(*made, paths);
        return **window;
    };
    dependencies.showWindow = [shown] { shown().present(); };
    // A window never made is neither open nor to be closed.
    dependencies.closeWindow = [window] {
        if (*window)
            (*window)->close();
    };
    dependencies.isWindowVisible = [window] { return *window && (*window)->isVisible(); };
    dependencies.chooseFolder = [shown](const std::filesystem::path& archive,
                                        std::function<void(std::optional<std::filesystem::path>)> chosen) {
        shown().chooseFolder(archive, std::move(chosen));
    };
    // Read anew after each archive, so a changed setting applies from the next one that finishes.
    dependencies.trashArchives = [&settings] { return settings.settings().extractTrashArchives; };
    // This runs on the Trash lane, not the main queue, and so captures the file tree and nothing
    // of the controller.
    dependencies.moveToTrash = [&tree = system.fileTree](const std::vector<std::filesystem::path>& files) {
        return moveToTrash(tree, files);
    };
    dependencies.reveal = [system](const std::vector<std::filesystem::path>& paths) {
        // A path that cannot be shown is logged, and the remaining ones are still tried.
        for (const std::filesystem::path& path : paths)
            if (const auto shownInManager = system.workspace.revealInFileManager(path.string());
                !shownInManager)
                system.log.error(host::LogCategory::extract,
                                 "couldn't show " + path.string() +
                                     " in the file manager: " + shownInManager.text());
    };
    dependencies.addToShelf = [&shell](const std::vector<std::filesystem::path>& paths) {
        std::vector<ShelfItem> items;
        for (const std::filesystem::path& path : paths)
            items.push_back(ShelfItem::file(path.string()));
        shell.placeOnShelf(items);
    };
    return made;
}

} // namespace corvella
