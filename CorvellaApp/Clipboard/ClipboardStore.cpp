#include "CorvellaApp/Clipboard/ClipboardStore.h"

#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaCore/Clipboard/ClipboardAttempt.h"
#include "CorvellaCore/Clipboard/ClipboardRecording.h"
#include "CorvellaCore/Clipboard/PasteboardMarkers.h"
#include "CorvellaCore/Data/DatabaseAttempt.h"
#include "Host/Host.h"

#include <QCoreApplication>
#include <QUrl>

#include <exception>
#include <utility>

namespace corvella {

namespace {

const char* const textContext = "corvella::ClipboardStore";

// What the user reads about a key failure. Each says that the history was left as it is, and what
// to do; the keyring's own words and status go to the log only.
const char* const lockedText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "Your keyring is locked, so the clipboard history stays closed and nothing in it was changed. "
    "Unlock the keyring (your desktop asks for its password, or use its passwords app), then quit "
    "Corvella and open it again.");
const char* const deniedText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "Your keyring refused Corvella the clipboard history key, so the history stays closed and "
    "nothing in it was changed. Allow access when your desktop asks, then quit Corvella and open it "
    "again.");
const char* const noServiceText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "No keyring answered, so the clipboard history stays closed and nothing in it was changed. "
    "Start your desktop's keyring service (such as GNOME Keyring or KWallet), then quit Corvella and "
    "open it again.");
const char* const noKeyringText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "Your desktop has no keyring to keep the clipboard history key in, so the history stays closed "
    "and nothing in it was changed. Create a keyring when your desktop asks (or in its passwords "
    "app), then quit Corvella and open it again.");
const char* const damagedText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "The clipboard history key in your keyring is damaged, so the history stays closed and nothing "
    "in it was changed. To start a new history, delete the keyring item \"%1\" in your desktop's "
    "passwords app, then quit Corvella and open it again.");
const char* const otherText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "The keyring could not give Corvella the clipboard history key, so the history stays closed and "
    "nothing in it was changed. Quit Corvella and open it again; if this goes on, Corvella's log "
    "tells what the keyring answered.");
// The same for KDE Wallet, named with its own words and its manager.
const char* const walletClosedText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "Your KDE wallet is closed, so the clipboard history stays closed and nothing in it was changed. "
    "Open the wallet (KDE Wallet asks for its password, or use KDE Wallet Manager), then quit Corvella "
    "and open it again.");
const char* const walletDeniedText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "KDE Wallet refused Corvella the clipboard history key, so the history stays closed and nothing in "
    "it was changed. Allow access when KDE Wallet asks (or in KDE Wallet Manager), then quit Corvella and "
    "open it again.");
const char* const noWalletServiceText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "KDE Wallet did not answer, so the clipboard history stays closed and nothing in it was changed. "
    "Make sure KDE Wallet is installed and turned on (in KDE Wallet Manager), then quit Corvella and "
    "open it again.");
const char* const noWalletText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "You have no KDE wallet to keep the clipboard history key in, so the history stays closed and "
    "nothing in it was changed. Create a wallet when KDE Wallet asks (or in KDE Wallet Manager), then "
    "quit Corvella and open it again.");
const char* const walletDamagedText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "The clipboard history key in your KDE wallet is damaged, so the history stays closed and nothing "
    "in it was changed. To start a new history, delete the entry \"%1\" in KDE Wallet Manager, then "
    "quit Corvella and open it again.");
const char* const walletClosedWhileClearingText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "The clipboard history key could not be deleted from your KDE wallet, so the history goes on with "
    "its old key. Open the wallet, then clear the history again.");
const char* const walletOtherWhileClearingText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "The clipboard history key could not be deleted from your KDE wallet, so the history goes on with "
    "its old key. Clear the history again later.");
const char* const lockedWhileClearingText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "The clipboard history key could not be deleted from your keyring, so the history goes on with "
    "its old key. Unlock the keyring, then clear the history again.");
const char* const otherWhileClearingText = QT_TRANSLATE_NOOP(
    "corvella::ClipboardStore",
    "The clipboard history key could not be deleted from your keyring, so the history goes on with "
    "its old key. Clear the history again later.");

bool meansLocked(host::KeychainStatus status) {
    return status == host::KeychainStatus::interactionNotAllowed ||
           status == host::KeychainStatus::userCanceled;
}

} // namespace

struct ClipboardStore::KeyResult {
    // The key, or the keyring's status of the failed call and its description for the log.
    Expected<ClipboardKeyStore::LoadedKey, host::KeychainStatus> key =
        host::KeychainFailure{host::KeychainStatus::internalComponent, "unknown error"};
};

// What the database work of one recorded copy did, handed back to the main thread.
struct ClipboardStore::RecordResult {
    std::optional<ClipboardRepository::Recorded> recorded;
    std::string recordError;
    std::vector<std::int64_t> pruned;
    std::optional<std::string> pruneError;
};

namespace {

std::pair<std::int64_t, std::int64_t> retentionLimits(const AppSettings& settings) {
    return {settings.clipboardMaxItems, settings.clipboardMaxDays};
}

} // namespace

ClipboardStore::ClipboardStore(SettingsSource& settings, Dependencies dependencies, QObject* parent)
    : QObject(parent), settings_(settings), dependencies_(std::move(dependencies)),
      keychain_(dependencies_.keychain), pasteboard_(dependencies_.pasteboard),
      mainQueue_(dependencies_.mainQueue), clock_(dependencies_.clock),
      keyboardEvents_(dependencies_.keyboardEvents), accessibility_(dependencies_.accessibility),
      watcher_(pasteboard_, dependencies_.workspace, mainQueue_),
      limits_(retentionLimits(settings_.settings())) {
    // Ends with the store.
    settingsObservation_ = settings_.observe([this] { settingsChanged(); });
}

ClipboardStore::~ClipboardStore() {
    watcher_.stop();
}

const AppSettings& ClipboardStore::settings() const {
    return settings_.settings();
}

void ClipboardStore::logInfo(const std::string& message) const {
    dependencies_.log.info(host::LogCategory::clipboard, message);
}

void ClipboardStore::logError(const std::string& message) const {
    dependencies_.log.error(host::LogCategory::clipboard, message);
}

void ClipboardStore::settingsChanged() {
    const auto limits = retentionLimits(settings());
    if (limits == limits_)
        return;
    limits_ = limits;
    // A history still opening prunes by the new limits when it opens.
    if (repository_)
        refresh();
}

void ClipboardStore::setItems(std::vector<ClipboardItem> items) {
    if (items == history_.items())
        return;
    history_ = ClipboardHistory(std::move(items));
    emit itemsChanged();
}

void ClipboardStore::change(const std::function<bool(ClipboardHistory&)>& edit) {
    if (edit(history_))
        emit itemsChanged();
}

void ClipboardStore::setFailure(std::optional<KeyFailure> failure) {
    if (failure == failure_)
        return;
    failure_ = failure;
    emit failureChanged();
}

void ClipboardStore::setRepository(std::optional<ClipboardRepository> repository) {
    const bool wasOpen = repository_.has_value();
    repository_ = std::move(repository);
    // Database work still queued for the repository that goes is dropped before it writes.
    repositoryInUse_.request_stop();
    repositoryInUse_ = std::stop_source();
    if (repository_.has_value() != wasOpen)
        emit openChanged();
}

std::optional<std::string> ClipboardStore::failure() const {
    if (!failure_)
        return std::nullopt;
    return failureText(*failure_, AppLocale::bundle()).toStdString();
}

QString ClipboardStore::failureText(const KeyFailure& failure, const LocalizationBundle& bundle) {
    const auto text = [&bundle](const char* english) { return bundle.text(textContext, english); };
    const bool wallet = failure.keyring == host::KeyringKind::kdeWallet;
    const auto either = [wallet](const char* desktopKeyring, const char* kdeWallet) {
        return wallet ? kdeWallet : desktopKeyring;
    };
    if (failure.step == KeyFailure::Step::clearing)
        return text(meansLocked(failure.status)
                        ? either(lockedWhileClearingText, walletClosedWhileClearingText)
                        : either(otherWhileClearingText, walletOtherWhileClearingText));
    switch (failure.status) {
    case host::KeychainStatus::interactionNotAllowed:
    case host::KeychainStatus::userCanceled:
        return text(either(lockedText, walletClosedText));
    case host::KeychainStatus::authFailed:
        return text(either(deniedText, walletDeniedText));
    case host::KeychainStatus::notAvailable:
        return text(either(noServiceText, noWalletServiceText));
    case host::KeychainStatus::noDefaultKeychain:
        return text(either(noKeyringText, noWalletText));
    case host::KeychainStatus::decode:
        return text(either(damagedText, walletDamagedText))
            .arg(QString::fromUtf8(ClipboardKeyStore::service.data(),
                                   static_cast<qsizetype>(ClipboardKeyStore::service.size())));
    default:
        return text(otherText);
    }
}

void ClipboardStore::start() {
    if (repository_ || loading_ || !dependencies_.dbQueue)
        return;
    loading_ = true;
    const std::uint64_t generation = ++generation_;
    lifetime_.handle().post(mainQueue_, [this, generation] {
        if (generation != generation_)
            return;
        host::runThenDeliver(
            dependencies_.keyLane, mainQueue_, lifetime_,
            [&keychain = keychain_](std::stop_token) {
                auto result = std::make_shared<KeyResult>();
                try {
                    // A failure is handed to the main thread, which shows it and logs it.
                    result->key = ClipboardKeyStore::loadOrCreate(keychain);
                } catch (const std::exception& e) {
                    // What should not happen (no randomness for a new key, no memory) closes the
                    // history the same way.
                    result->key = host::KeychainFailure{host::KeychainStatus::internalComponent, e.what()};
                }
                return result;
            },
            [this, generation](std::shared_ptr<KeyResult> result) { finishStart(generation, result); });
    });
}

void ClipboardStore::finishStart(std::uint64_t generation, const std::shared_ptr<KeyResult>& result) {
    if (generation != generation_)
        return; // a clearing started a newer opening meanwhile
    loading_ = false;
    // Without a key the history stays closed: no row is touched, and nothing retries by itself.
    if (!result->key) {
        stopWatchingClosed();
        setFailure(KeyFailure{KeyFailure::Step::opening, result->key.kind(), keychain_.kind()});
        logError("clipboard key unavailable: " + result->key.text());
        return;
    }
    if (!result->key->note.empty())
        logInfo("clipboard key stored: " + result->key->note);
    try {
        setRepository(ClipboardRepository{dependencies_.dbQueue, ClipboardCrypto(std::move(result->key->key))});
    } catch (const std::exception& e) {
        // What should not happen: a key the cipher cannot take (of the wrong length) or no key
        // derivation; the history stays closed as without a key.
        stopWatchingClosed();
        setFailure(
            KeyFailure{KeyFailure::Step::opening, host::KeychainStatus::internalComponent, keychain_.kind()});
        logError(std::string("clipboard key unavailable: ") + e.what());
        return;
    }
    setFailure(std::nullopt);
    if (result->key->isNew) {
        // Rows sealed under an earlier key can never be opened again. The keyring said positively
        // that there was no key, so no readable row is lost here. Queued before anything else.
        onDatabase([this](ClipboardRepository& repository) -> std::function<void()> {
            if (const auto emptied = attemptDatabase([&] { repository.deleteAll(); }); !emptied)
                return [this, error = emptied.text()] {
                    logError("could not empty the history for its new key: " + error);
                };
            return {};
        });
    }
    refresh([this] { logInfo("clipboard history ready: " + std::to_string(items().size()) + " items"); });
    // Watching already when the history opened at its first use: the copies seen meanwhile are
    // recorded now, in their order, after the list is read.
    if (!watcher_.isRunning())
        watch();
    for (const PasteboardWatcher::Copy& copy : std::exchange(heldCopies_, {}))
        record(copy);
}

void ClipboardStore::watch() {
    watcher_.start([this](const std::set<std::string>& frontApps) { return shouldRead(frontApps); },
                   [this](const PasteboardWatcher::Copy& copy) {
                       if (repository_) {
                           record(copy);
                           return;
                       }
                       // A copy that comes before the history is open waits for it, and the first
                       // one opens it. A history that could not open records nothing.
                       if (!waitingForUse_ && !loading_)
                           return;
                       heldCopies_.push_back(copy);
                       openIfWaiting();
                   });
}

void ClipboardStore::stopWatchingClosed() {
    // Watching since before the history opened: a closed history records nothing.
    watcher_.stop();
    if (!heldCopies_.empty())
        logError(std::to_string(heldCopies_.size()) + " copy(ies) not recorded: the history could not open");
    heldCopies_.clear();
}

void ClipboardStore::startOnFirstUse() {
    if (repository_ || loading_ || waitingForUse_ || !dependencies_.dbQueue)
        return;
    waitingForUse_ = true;
    watch();
}

void ClipboardStore::openIfWaiting() {
    if (!waitingForUse_)
        return;
    waitingForUse_ = false;
    start();
}

void ClipboardStore::onDatabase(DatabaseWork work) {
    if (!repository_)
        return;
    const bool inlineWork = !dependencies_.databaseLane;
    host::MainQueue& mainQueue = mainQueue_;
    // The work reads only the repository's time in use, never its own token: neither the store's
    // end nor the program's quitting drops a write already handed over.
    auto job = [this, life = lifetime_.handle(), inUse = repositoryInUse_.get_token(), inlineWork, &mainQueue,
                repository = *repository_, work = std::move(work)](std::stop_token) mutable {
        if (inUse.stop_requested())
            return; // the history was cleared or opened anew meanwhile: its key is gone
        std::function<void()> then = work(repository);
        if (!then)
            return;
        auto finish = [this, inUse, then = std::move(then)] {
            // Only for the history it was asked for, while that is still the open one.
            if (!inUse.stop_requested() && repository_)
                then();
        };
        if (inlineWork)
            finish();
        else
            life.post(mainQueue, std::move(finish));
    };
    if (inlineWork)
        job(std::stop_token());
    else
        dependencies_.databaseLane->post(std::move(job));
}

void ClipboardStore::reload(bool pruneFirst, std::function<void()> then) {
    if (!repository_) {
        setItems({});
        if (then)
            then();
        return;
    }
    const AppSettings current = settings();
    onDatabase([this, pruneFirst, maxItems = current.clipboardMaxItems, maxDays = current.clipboardMaxDays,
                now = clock_.now(), then = std::move(then)](ClipboardRepository& repository) mutable {
        std::optional<std::string> pruneError;
        if (pruneFirst) {
            if (const auto pruned = attemptDatabase([&] { repository.prune(maxItems, maxDays, now); });
                !pruned)
                pruneError = pruned.text();
        }
        std::vector<ClipboardItem> items;
        std::optional<std::string> readError;
        if (auto read = attemptDatabase([&] { return repository.items(); }); read)
            items = std::move(*read);
        else
            readError = read.text();
        return std::function<void()>([this, pruneError, readError, items = std::move(items),
                                      then = std::move(then)]() mutable {
            if (pruneError)
                // Pruning is tried again at the next refresh; the list stays as stored.
                logError("could not prune the history: " + *pruneError);
            if (readError)
                logError("could not read the history: " + *readError);
            setItems(std::move(items));
            if (then)
                then();
        });
    });
}

void ClipboardStore::refresh(std::function<void()> then) {
    // Asked for by a view about to show the history (a panel, the page): one that waits for its
    // first use opens now, and reads its items as it opens.
    openIfWaiting();
    reload(true, std::move(then));
}

bool ClipboardStore::shouldRead(const std::set<std::string>& frontApps) {
    const AppSettings current = settings();
    if (!current.clipboardEnabled) {
        logInfo("copy not recorded: recording is off");
        return false;
    }
    const auto excluded = ClipboardRecording::excludedInFront(frontApps, current.clipboardExcludedApps);
    if (excluded.empty())
        return true;
    logInfo("copy not recorded: " + ClipboardRecording::joined(excluded) + " was in front");
    return false;
}

void ClipboardStore::record(const PasteboardWatcher::Copy& copy) {
    if (!repository_)
        return;
    // The write and the pruning run on the database worker with the settings and time of now;
    // the main thread only applies what they did to the list.
    const Date at = clock_.now();
    const AppSettings current = settings();
    // The item as the list shows a new row of this copy.
    ClipboardItem fresh{.id = 0,
                        .kind = copy.content.kind(),
                        .lastUsed = at,
                        .sourceApp = copy.sourceApp,
                        .isPinned = false,
                        .byteCount = copy.content.byteCount(),
                        .preview = copy.preview};
    host::MainQueue& mainQueue = mainQueue_;
    // As in onDatabase: only the repository's time in use drops the write.
    auto work = [this, life = lifetime_.handle(), inUse = repositoryInUse_.get_token(), generation = generation_,
                 &mainQueue, repository = *repository_, content = copy.content, fresh = std::move(fresh),
                 maxItems = current.clipboardMaxItems, maxDays = current.clipboardMaxDays](std::stop_token) mutable {
        if (inUse.stop_requested())
            return; // the history was cleared meanwhile: its key is gone
        auto result = std::make_shared<RecordResult>();
        // An item that cannot be sealed (no cipher or no random bytes, which should not happen) or
        // is too large to be stored is dropped and logged like a failed write.
        auto recorded = attemptClipboard(
            [&] { return repository.record(content, fresh.preview, fresh.sourceApp, fresh.lastUsed); });
        if (recorded)
            result->recorded = *recorded;
        else
            result->recordError = recorded.text();
        if (result->recorded) {
            auto pruned = attemptDatabase(
                [&] { return repository.pruneReportingDeleted(maxItems, maxDays, fresh.lastUsed); });
            if (pruned)
                result->pruned = std::move(*pruned);
            else
                result->pruneError = pruned.text();
        }
        life.post(mainQueue, [this, generation, fresh = std::move(fresh), result]() mutable {
            finishRecord(generation, std::move(fresh), *result);
        });
    };
    if (dependencies_.databaseLane)
        dependencies_.databaseLane->post(std::move(work));
    else
        work(std::stop_token());
}

void ClipboardStore::finishRecord(std::uint64_t generation, ClipboardItem fresh, const RecordResult& result) {
    if (!result.recorded) {
        logError("could not record a copy: " + result.recordError);
        return;
    }
    if (result.pruneError)
        // Pruning is tried again at the next refresh or copy; the list stays as stored.
        logError("could not prune the history: " + *result.pruneError);
    const std::string kind(toString(fresh.kind));
    const std::string source = fresh.sourceApp.value_or("?");
    // The history was cleared or opened anew meanwhile: its list is no longer this one's.
    if (generation != generation_ || !repository_)
        return;
    const ClipboardRepository::Recorded& recorded = *result.recorded;
    const ClipboardItem* known = history_.find(recorded.id);
    if (!known && !recorded.isNew) {
        // A row of the same identity that the list does not hold (written meanwhile by someone
        // else): read the list anew.
        reload(false);
    } else {
        // A copy of the same identity keeps everything of its first recording but its time and
        // source.
        ClipboardItem item = known ? *known : fresh;
        item.id = recorded.id;
        item.lastUsed = fresh.lastUsed;
        item.sourceApp = fresh.sourceApp;
        change([&](ClipboardHistory& history) {
            const bool placed = history.place(std::move(item));
            const bool pruned = history.remove(result.pruned);
            return placed || pruned;
        });
    }
    logInfo("recorded " + kind + " from " + source + "; " + std::to_string(items().size()) + " items");
}

std::vector<host::PasteboardData> ClipboardStore::pasteboardContents(const ClipboardContent& content,
                                                                     bool plainText) {
    std::vector<host::PasteboardData> contents;
    auto add = [&](std::string_view type, std::vector<std::uint8_t> bytes) {
        contents.push_back(host::PasteboardData{std::string(type), std::move(bytes)});
    };
    switch (content.kind()) {
    case ClipboardKind::text:
        if (content.text) {
            add(host::PasteboardType::string, {content.text->begin(), content.text->end()});
            if (!plainText) {
                if (content.rtf)
                    add(host::PasteboardType::rtf, *content.rtf);
                if (content.html)
                    add(host::PasteboardType::html, *content.html);
            }
        }
        break;
    case ClipboardKind::image:
        if (content.png)
            add(host::PasteboardType::png, *content.png);
        break;
    case ClipboardKind::files: {
        QByteArray list;
        for (const auto& path : *content.filePaths)
            list += QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded() + "\r\n";
        add(host::PasteboardType::uriList, {list.begin(), list.end()});
        break;
    }
    }
    add(PasteboardMarkers::fromHistory, {});
    return contents;
}

void ClipboardStore::use(const ClipboardItem& item, bool plainText, std::function<void()> written) {
    // The row is read and marked used on the database worker; the main thread writes what it
    // read and moves the item.
    onDatabase([this, id = item.id, plainText, now = clock_.now(),
                written = std::move(written)](ClipboardRepository& repository) mutable {
        // A row whose sealed content does not open (damaged, or sealed under another key, which
        // the key's handling should rule out) is logged like a failed read.
        auto read = attemptClipboard([&] { return repository.content(id); });
        if (!read)
            return std::function<void()>(
                [this, error = read.text()] { logError("could not read a chosen item: " + error); });
        std::optional<ClipboardContent> content = std::move(*read);
        if (!content)
            return std::function<void()>(); // the row is gone: nothing is written
        std::optional<bool> used;
        std::string markError;
        if (const auto marked = attemptDatabase([&] { return repository.markUsed(id, now); }); marked)
            used = *marked;
        else
            markError = marked.text();
        return std::function<void()>([this, id, plainText, now, used, markError, content = std::move(*content),
                                      written = std::move(written)] {
            lastWritten_ = pasteboardContents(content, plainText);
            pasteboard_.write(lastWritten_);
            if (used)
                moveOrDrop(id, *used, [now](ClipboardItem& listed) { listed.lastUsed = now; });
            else
                // The item was written; only its place in the list stays as it was.
                logError("could not mark a chosen item used: " + markError);
            if (written)
                written();
        });
    });
}

void ClipboardStore::moveOrDrop(std::int64_t id, bool rowThere, const std::function<void(ClipboardItem&)>& update) {
    if (!rowThere) {
        // The row went meanwhile (pruned or deleted elsewhere): so does its item.
        change([id](ClipboardHistory& history) { return history.remove(id); });
        return;
    }
    const ClipboardItem* listed = history_.find(id);
    if (!listed) {
        // A row the list does not hold yet: read the list anew.
        reload(false);
        return;
    }
    ClipboardItem item = *listed;
    update(item);
    change([&item](ClipboardHistory& history) { return history.place(std::move(item)); });
}

void ClipboardStore::choose(const ClipboardItem& item, bool plainText, const std::function<void()>& close) {
    use(item, plainText, [this, close] {
        if (close)
            close();
        if (settings().clipboardPasteDirectly) {
            mainQueue_.postAfter(pasteDelay, lifetime_.guard([this] { pressPaste(); }));
        }
    });
}

void ClipboardStore::pressPaste() {
    // A synthetic keystroke needs the Accessibility permission; without it the item stays on the
    // pasteboard for the user to paste.
    if (!accessibility_.isProcessTrusted()) {
        logInfo("paste not pressed: the Accessibility permission is missing");
        return;
    }
    // A terminal takes Ctrl+Shift+V, and xterm pastes the primary selection with Shift+Insert:
    // the item goes there too.
    const host::PasteKey key = keyboardEvents_.pasteKeyOfFocusedWindow();
    if (key != host::PasteKey::controlV)
        pasteboard_.writePrimarySelection(lastWritten_);
    (void)keyboardEvents_.pressPaste(key);
}

void ClipboardStore::copy(const ClipboardItem& item) {
    use(item, false, {});
}

void ClipboardStore::togglePin(const ClipboardItem& item) {
    onDatabase([this, id = item.id, pinned = !item.isPinned](ClipboardRepository& repository) {
        const auto changed = attemptDatabase([&] { return repository.setPinned(id, pinned); });
        if (!changed)
            return std::function<void()>(
                [this, error = changed.text()] { logError("could not pin or unpin an item: " + error); });
        return std::function<void()>([this, id, pinned, changed = *changed] {
            moveOrDrop(id, changed, [pinned](ClipboardItem& listed) { listed.isPinned = pinned; });
        });
    });
}

void ClipboardStore::deleteItem(const ClipboardItem& item) {
    onDatabase([this, id = item.id](ClipboardRepository& repository) {
        if (const auto deleted = attemptDatabase([&] { repository.deleteItem(id); }); !deleted)
            return std::function<void()>(
                [this, error = deleted.text()] { logError("could not delete an item: " + error); });
        return std::function<void()>(
            [this, id] { change([id](ClipboardHistory& history) { return history.remove(id); }); });
    });
}

void ClipboardStore::clearHistory() {
    if (!repository_) {
        forgetHistory();
        return;
    }
    // The rows go on the database worker, after every write queued before; the key goes once
    // they are gone.
    onDatabase([this](ClipboardRepository& repository) {
        std::string error;
        if (const auto emptied = attemptDatabase([&] { repository.deleteAll(); }); !emptied)
            error = emptied.text();
        return std::function<void()>([this, error] {
            if (!error.empty())
                logError("could not empty the history: " + error);
            forgetHistory();
        });
    });
}

void ClipboardStore::forgetHistory() {
    if (const auto deleted = ClipboardKeyStore::deleteKey(keychain_); !deleted) {
        setFailure(KeyFailure{KeyFailure::Step::clearing, deleted.kind(), keychain_.kind()});
        logError("clipboard key not deleted: " + deleted.text());
        reload(false);
        return;
    }
    setRepository(std::nullopt);
    setItems({});
    watcher_.stop();
    // An opening still under way would bring back the deleted key: drop it and open afresh. The
    // copies held for it go with the rest of the history.
    ++generation_;
    loading_ = false;
    waitingForUse_ = false;
    heldCopies_.clear();
    start();
}

} // namespace corvella
