#pragma once

#include "CorvellaApp/Clipboard/PasteboardWatcher.h"
#include "CorvellaCore/Clipboard/ClipboardHistory.h"
#include "CorvellaCore/Clipboard/ClipboardItem.h"
#include "CorvellaCore/Clipboard/ClipboardRepository.h"
#include "CorvellaCore/Settings/AppSettings.h"
#include "Host/Keychain.h"
#include "Host/Lifetime.h"
#include "Host/Pasteboard.h"
#include "Host/Subscription.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace corvella {

class DatabaseQueue;
class LocalizationBundle;
class SettingsSource;

namespace host {
class Accessibility;
class Clock;
class KeyboardEvents;
class Keychain;
class Lane;
class Log;
class MainQueue;
class Pasteboard;
class SerialLane;
class Workspace;
} // namespace host

// The clipboard history: opens it with the key from the keyring (read off the main thread),
// records every copy the watcher reads unless recording is off or an excluded application was in
// front, prunes by the retention settings (at once when they change), publishes the items and the
// key failure, and writes a
// chosen item back to the pasteboard with the marker that keeps it from being recorded again,
// optionally pressing the paste keystroke in the application in front (only with the
// Accessibility permission, which synthetic keystrokes need). Main thread only.
//
// The list is kept in memory and changed in place by each operation (a recorded copy is inserted
// or moved to the top, pruned rows dropped), so one change never decrypts the whole history
// again; `refresh` reads it anew. Every read and write of the database runs off the main thread,
// on the database worker, one at a time in order; the main thread applies what they did.
class ClipboardStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<corvella::ClipboardItem> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(std::optional<std::string> failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)

public:
    // The wait between writing a chosen item and pressing the paste keystroke.
    static constexpr double pasteDelay = 0.15;

    struct Dependencies {
        host::Keychain& keychain;
        host::Pasteboard& pasteboard;
        host::Workspace& workspace;
        host::MainQueue& mainQueue;
        host::Clock& clock;
        host::KeyboardEvents& keyboardEvents;
        host::Accessibility& accessibility;
        host::Log& log;
        // Where the key is read, off the main thread: the executor's pool in the program. Tests
        // run it inline or hold it back.
        host::Lane& keyLane;
        // The application database's queue; none when it did not open, and then the history
        // stays off.
        std::shared_ptr<DatabaseQueue> dbQueue = {};
        // Where the database work runs (a recorded copy's write and the pruning after it, the
        // reads and changes of the list), off the main thread, one job at a time in order; inline
        // when absent. The shared store gives it a serial lane of the executor. That work never
        // stops early: a copy handed over is written even while the program quits.
        std::shared_ptr<host::SerialLane> databaseLane = {};
    };

    // `settings` is where the store and the clipboard's views read and change the settings.
    ClipboardStore(SettingsSource& settings, Dependencies dependencies, QObject* parent = nullptr);
    ~ClipboardStore() override;

    SettingsSource& settingsSource() const { return settings_; }
    // The services the store works with, for the views over it: the clock its items are stamped
    // by, the keyboard it presses the paste keystroke on, the workspace whose applications it
    // leaves out.
    host::Clock& clock() const { return clock_; }
    host::KeyboardEvents& keyboardEvents() const { return keyboardEvents_; }
    host::Workspace& workspace() const { return dependencies_.workspace; }
    // Whose keyring keeps the history key: the desktop's, or KDE Wallet.
    host::KeyringKind keyringKind() const { return keychain_.kind(); }

    // Why the history key could not be had: the keyring's status, when the history was opening or
    // when its key was being deleted to clear it.
    struct KeyFailure {
        enum class Step { opening, clearing };
        Step step = Step::opening;
        host::KeychainStatus status = host::KeychainStatus::success;
        // Whose keyring it was, for where the user is sent.
        host::KeyringKind keyring = host::KeyringKind::desktopKeyring;
        bool operator==(const KeyFailure&) const = default;
    };
    // What the user reads about a key failure: what happened and what to do, in the bundle's
    // language, never with the keyring's raw status.
    static QString failureText(const KeyFailure& failure, const LocalizationBundle& bundle);

    const std::vector<ClipboardItem>& items() const { return history_.items(); }
    // The items with their folded preview texts, for searching.
    const ClipboardHistory& history() const { return history_; }
    const std::optional<KeyFailure>& keyFailure() const { return failure_; }
    // The key failure in words fit for the user, in the language chosen now; absent while the
    // history works.
    std::optional<std::string> failure() const;
    bool isOpen() const { return repository_.has_value(); }
    // Whether there is a database to open the history over; without one it never opens and the
    // keyring is never asked.
    bool hasDatabase() const { return dependencies_.dbQueue != nullptr; }
    bool isStarting() const { return loading_; }
    const PasteboardWatcher& watcher() const { return watcher_; }

    // Opens the history: reads or makes the key on a worker, then records. Nothing without a
    // database, once open, or while an opening is under way.
    void start();
    // Watches the pasteboard from now on, and opens the history (reads the key, which may start
    // the keyring's service) at its first use: the first copy to record, or `openIfWaiting`. The
    // copies seen before it is open are recorded once it is, in their order; none when it cannot
    // open. Nothing without a database, once open, or while an opening is under way.
    void startOnFirstUse();
    // Opens the history now when it waits for its first use (the history is about to be shown);
    // nothing otherwise, so a history that could not open is not tried again.
    void openIfWaiting();
    bool isWaitingForFirstUse() const { return waitingForUse_; }
    // Prunes by the retention settings and reloads the items on the database worker, then calls
    // `then` (when given) once the list is in place. A history waiting for its first use opens
    // (`openIfWaiting`): the views call this before they show it.
    void refresh(std::function<void()> then = {});
    // Reads the item and marks it used on the database worker, then writes it back (text only
    // when `plainText`), moves it to the top, calls `close`, and presses the paste keystroke a
    // moment later when the settings say so. An item whose row is gone does nothing, and `close`
    // is not called.
    void choose(const ClipboardItem& item, bool plainText, const std::function<void()>& close);
    // Writes the item back with every form and marks it used.
    void copy(const ClipboardItem& item);
    void togglePin(const ClipboardItem& item);
    void deleteItem(const ClipboardItem& item);
    // Deletes every row (on the database worker, after the writes queued before) and the key,
    // then opens the history again under a new key. When the key cannot be deleted the failure is
    // shown and recording goes on with the old key.
    void clearHistory();

    // What is written to the pasteboard for a content, the history's marker last.
    static std::vector<host::PasteboardData> pasteboardContents(const ClipboardContent& content,
                                                                bool plainText);

signals:
    void itemsChanged();
    void failureChanged();
    void openChanged();

private:
    struct KeyResult;
    struct RecordResult;

    const AppSettings& settings() const;
    void logInfo(const std::string& message) const;
    void logError(const std::string& message) const;
    // Prunes at once when a retention limit changed while the history is open.
    void settingsChanged();
    void setItems(std::vector<ClipboardItem> items);
    void setFailure(std::optional<KeyFailure> failure);
    void setRepository(std::optional<ClipboardRepository> repository);
    void finishStart(std::uint64_t generation, const std::shared_ptr<KeyResult>& result);
    // Starts the watcher: a copy is recorded when the history is open, held while it opens.
    void watch();
    // After the history could not open: no more watching, and the copies held are dropped.
    void stopWatchingClosed();
    // Work with the open repository on the database worker (inline where none is given). What it
    // returns, when anything, runs on the main thread afterwards, unless the store is gone or its
    // history was cleared or opened anew meanwhile. The main thread never waits on the database.
    using DatabaseWork = std::function<std::function<void()>(ClipboardRepository&)>;
    void onDatabase(DatabaseWork work);
    // Reads the list anew (pruned first when `pruneFirst`) and then calls `then`.
    void reload(bool pruneFirst, std::function<void()> then = {});
    // After the rows of a clearing went: deletes the key and opens the history afresh.
    void forgetHistory();
    bool shouldRead(const std::set<std::string>& frontApps);
    void record(const PasteboardWatcher::Copy& copy);
    void finishRecord(std::uint64_t generation, ClipboardItem fresh, const RecordResult& result);
    // Applies one change to the list and announces it when the list changed.
    void change(const std::function<bool(ClipboardHistory&)>& edit);
    // After a change of one row: drops its item when the row was not there any more, otherwise
    // updates the item and moves it to its place.
    void moveOrDrop(std::int64_t id, bool rowThere, const std::function<void(ClipboardItem&)>& update);
    void use(const ClipboardItem& item, bool plainText, std::function<void()> written);
    void pressPaste();
    // What `use` last put on the pasteboard, for a terminal's primary selection.
    std::vector<host::PasteboardData> lastWritten_;

    SettingsSource& settings_;
    Dependencies dependencies_;
    host::Keychain& keychain_;
    host::Pasteboard& pasteboard_;
    host::MainQueue& mainQueue_;
    host::Clock& clock_;
    host::KeyboardEvents& keyboardEvents_;
    host::Accessibility& accessibility_;
    ClipboardHistory history_;
    std::optional<KeyFailure> failure_;
    std::optional<ClipboardRepository> repository_;
    PasteboardWatcher watcher_;
    bool loading_ = false;
    // Watching, with the history left closed until its first use.
    bool waitingForUse_ = false;
    // Copies seen while the history was opening, recorded once it is open.
    std::vector<PasteboardWatcher::Copy> heldCopies_;
    // The retention limits last seen (items, days), so only a real change prunes.
    std::pair<std::int64_t, std::int64_t> limits_;
    host::Subscription settingsObservation_;
    // A key read that belongs to an earlier generation is dropped when it ends.
    std::uint64_t generation_ = 0;
    // The open repository's time in use, not the store's life: stopped and replaced with every new
    // repository (or none), so database work queued for an earlier one drops before it writes.
    // Only that work reads it; the store's own end never stops a write.
    std::stop_source repositoryInUse_;
    host::Lifetime lifetime_;
};

} // namespace corvella
