#pragma once

#include "CorvellaApp/Shortcuts/HotKey.h"
#include "CorvellaApp/Shortcuts/HotKeyAction.h"

#include "Host/GlobalHotKeys.h"
#include "Host/Lifetime.h"

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace corvella {

namespace host {
class GlobalHotKeys;
class MainQueue;
class UserDefaults;
} // namespace host

using HotKeyMap = std::map<HotKeyAction, HotKey>;
using HotKeyActionSet = std::set<HotKeyAction>;
using HotKeyPlaceMap = std::map<HotKeyAction, host::HotKeyPlace>;

// The six global shortcuts: registers them with the system, keeps them in the user defaults, turns a
// press into a call of `onPress` on a later turn of the main queue, and remembers which shortcuts the
// system refused. Main thread only.
class HotKeyManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(corvella::HotKeyMap hotKeys READ hotKeys NOTIFY hotKeysChanged)
    Q_PROPERTY(corvella::HotKeyActionSet failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(corvella::HotKeyPlaceMap places READ places NOTIFY placesChanged)

public:
    // The signature the shortcuts are registered under: the four characters "CVHK".
    static constexpr std::uint32_t signature = 0x4356484B;

    struct Dependencies {
        host::UserDefaults& defaults;
        host::GlobalHotKeys& hotKeys;
        host::MainQueue& mainQueue;
    };

    // Loads every action's shortcut; registers nothing yet.
    HotKeyManager(Dependencies dependencies, std::function<void(HotKeyAction)> onPress,
                  QObject* parent = nullptr);
    ~HotKeyManager() override;

    // The keyboard layout the shortcuts are grabbed on, which also names their keys.
    host::GlobalHotKeys& globalHotKeys() const { return dependencies_.hotKeys; }

    const HotKeyMap& hotKeys() const { return hotKeys_; }
    const HotKeyActionSet& failed() const { return failed_; }
    // Where each live shortcut is registered; an action without a live one has none.
    const HotKeyPlaceMap& places() const { return places_; }
    host::HotKeyPlace place(HotKeyAction action) const;
    HotKey hotKey(HotKeyAction action) const;

    // What the desktop's own shortcut settings show of the action's shortcut.
    static QString desktopTitle(HotKeyAction action);

    // Called whenever a shortcut was written into the desktop's own settings, which outlive this
    // process: it makes sure they are taken out again however the process ends.
    void setDesktopEntriesWritten(std::function<void()> written) {
        desktopEntriesWritten_ = std::move(written);
    }

    // Installs this manager's press handler once and registers all six. Presses reach the manager
    // started last of those that still exist.
    void start();
    // Stores a new shortcut for `action` and registers it in place of the old one.
    void update(HotKeyAction action, HotKey hotKey);

    // What a recorder makes of a press of one of the registered shortcuts: true when it took the
    // combination as the one it records.
    using PressRecorder = std::function<bool(HotKey pressed)>;
    // While a shortcut recorder waits for keys: the system hands a press of a registered shortcut to
    // the manager, not to the application's windows, so the recorder would never see it. From now on
    // such a press is offered to `recorder` first, and its action runs only when the recorder does
    // not take it. The last `owner` to ask is served.
    void recordPresses(const QObject* owner, PressRecorder recorder);
    // Ends what `recordPresses` of `owner` started; nothing when another owner asked since.
    void stopRecordingPresses(const QObject* owner);

signals:
    void hotKeysChanged();
    void failedChanged();
    void placesChanged();

private:
    void registerAction(HotKeyAction action);
    void placeDecided(std::uint64_t reference, host::HotKeyPlace place);
    // Where the action's live shortcut is heard; absent: it is not registered (failed).
    void settle(HotKeyAction action, std::optional<host::HotKeyPlace> place);
    void setFailed(HotKeyActionSet failed);

    Dependencies dependencies_;
    std::function<void(HotKeyAction)> onPress_;
    const QObject* pressRecorderOwner_ = nullptr;
    PressRecorder pressRecorder_;
    HotKeyMap hotKeys_;
    HotKeyActionSet failed_;
    HotKeyPlaceMap places_;
    std::function<void()> desktopEntriesWritten_;
    std::map<HotKeyAction, std::uint64_t> registrations_;
    bool handlerInstalled_ = false;
    host::Lifetime lifetime_;
};

} // namespace corvella
