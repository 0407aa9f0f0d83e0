/*
 * Keeps one shortcut per action in memory, in the defaults and registered with the host, and
 * routes presses back to the application. `start` installs the handlers and registers the loaded
 * shortcuts; `update` later replaces a single one. Both go through `registerAction`, whose outcome
 * `settle` turns into the failed set and the place map, emitting signals only on a real change.
 * The host can revise an outcome later through `placeDecided`. A press is matched by identifier,
 * moved to the main queue, offered to an active recorder and otherwise handed to the callback.
 */
#include "CorvellaApp/Shortcuts/HotKeyManager.h"

#include "Host/GlobalHotKeys.h"
#include "Host/MainQueue.h"
#include "Host/UserDefaults.h"

#include <algorithm>
#include <optional>

namespace corvella {

// The dependencies are held as references, so they must outlive the manager.
HotKeyManager::HotKeyManager(Dependencies dependencies, std::function<void(HotKeyAction)> onPress,
                             QObject* parent)
    : QObject(parent), dependencies_(dependencies), onPress_(std::move(onPress)) {
    for (HotKeyAction action : allCases<HotKeyAction>())
        hotKeys_[action] = HotKey::load(action, dependencies_.defaults);
}

HotKeyManager::~HotKeyManager() = default;

// `refused` also stands for an action that has not been registered yet, so before `start` it is
// the answer for all of them. `failed` tells the two cases apart.
host::HotKeyPlace HotKeyManager::place(HotKeyAction action) const {
    const auto found = places_.find(action);
    return found == places_.end() ? host::HotKeyPlace::refused : found->second;
}

QString HotKeyManager::desktopTitle(HotKeyAction action) {
    switch (action) {
    case HotKeyAction::togglePanel:
        return tr("Corvella: Open or close the menu bar panel");
    case HotKeyAction::clipboardPanel:
        return tr("Corvella: Open the clipboard history");
    case HotKeyAction::keepAwake:
        return tr("Corvella: Turn keep awake on or off");
    case HotKeyAction::pickColor:
        return tr("Corvella: Pick a color");
    case HotKeyAction::pinWindow:
        return tr("Corvella: Pin or unpin the window in front");
    case HotKeyAction::dropZone:
        return tr("Corvella: Show or hide the drop zone");
    }
    return {};
}

HotKey HotKeyManager::hotKey(HotKeyAction action) const {
    const auto found = hotKeys_.find(action);
    return found == hotKeys_.end() ? HotKey::defaultFor(action) : found->second;
}

// A second call skips the handlers but describes and registers the shortcuts again.
void HotKeyManager::start() {
    if (!handlerInstalled_) {
        // Handlers are asked newest first: a manager that is gone leaves the press to the one
        // started before it.
        dependencies_.hotKeys.installHandler([this, life = lifetime_.handle()](
                                                 const host::HotKeyIdentifier& identifier) {
            // False passes the press on to the next handler.
            if (!life.alive())
                return false;
            // The signature is not compared: only our own registrations reach this handler.
            if (const auto action = HotKeyActions::fromIdentifier(identifier.id))
                life.post(dependencies_.mainQueue, [this, action = *action] {
                    // A copy: the recorder ends its recording while it takes the press.
                    if (const PressRecorder recorder = pressRecorder_; recorder && recorder(hotKey(action)))
                        return;
                    // Reached when no recorder is active or it declined the press. An empty
                    // callback is skipped, because calling an empty std::function throws.
                    if (onPress_)
                        onPress_(action);
                });
            // The press is claimed at once, although its action runs later; an identifier outside
            // 1 to 6 is claimed too and has no effect.
            return true;
        });
        // A desktop that answers later may not take a shortcut it first accepted: only its answer
        // counts.
        dependencies_.hotKeys.installPlaceHandler(
            [this, life = lifetime_.handle()](std::uint64_t reference, host::HotKeyPlace place) {
                if (life.alive())
                    placeDecided(reference, place);
            });
        handlerInstalled_ = true;
    }
    // A desktop that keeps shortcuts itself hands a press over by the action's name.
    for (HotKeyAction action : allCases<HotKeyAction>())
        dependencies_.hotKeys.describe({signature, HotKeyActions::identifier(action)},
                                       std::string(toString(action)), desktopTitle(action).toStdString());
    // A separate loop, so every action has been described before the first is registered.
    for (HotKeyAction action : allCases<HotKeyAction>())
        registerAction(action);
}

// The map is changed first because `registerAction` reads the keys from it. An unchanged shortcut
// emits no `hotKeysChanged` but is still stored and registered anew, which gives a refused one
// another try.
void HotKeyManager::update(HotKeyAction action, HotKey hotKey) {
    if (hotKeys_[action] != hotKey) {
        hotKeys_[action] = hotKey;
        emit hotKeysChanged();
    }
    // Written as a 64-bit integer, which holds every unsigned 32-bit value and is a type that
    // `load` accepts.
    dependencies_.defaults.set(HotKeyActions::keyCodeSetting(action), std::int64_t{hotKey.keyCode});
    dependencies_.defaults.set(HotKeyActions::modifiersSetting(action), std::int64_t{hotKey.carbonModifiers});
    registerAction(action);
}

// There is one slot: a new owner replaces the earlier one without telling it.
void HotKeyManager::recordPresses(const QObject* owner, PressRecorder recorder) {
    pressRecorderOwner_ = owner;
    pressRecorder_ = std::move(recorder);
}

void HotKeyManager::stopRecordingPresses(const QObject* owner) {
    // Without this check, a recorder that stops late would clear the slot a newer one has taken.
    // The pointer is only compared, never dereferenced.
    if (owner != pressRecorderOwner_)
        return;
    pressRecorderOwner_ = nullptr;
    pressRecorder_ = nullptr;
}

// The old registration is released first, so that the same keys can be registered again without
// meeting their own earlier entry. When registering fails, the action is left without a reference,
// and the next call has nothing to release.
void HotKeyManager::registerAction(HotKeyAction action) {
    if (const auto old = registrations_.find(action); old != registrations_.end()) {
        dependencies_.hotKeys.unregisterHotKey(old->second);
        registrations_.erase(old);
    }
    const HotKey shortcut = hotKey(action);
    const auto registration = dependencies_.hotKeys.registerHotKey(
        shortcut.keyCode, shortcut.carbonModifiers, {signature, HotKeyActions::identifier(action)});
    // A status of 0 means success; only then are the reference and the place used.
    if (registration.status == 0)
        registrations_[action] = registration.reference;
    settle(action, registration.status == 0 ? std::optional(registration.place) : std::nullopt);
    if (registration.status == 0 && registration.place == host::HotKeyPlace::desktopShortcuts &&
        desktopEntriesWritten_)
        desktopEntriesWritten_();
}

// Finds the action by its registration reference, since the host's answer carries no action.
void HotKeyManager::placeDecided(std::uint64_t reference, host::HotKeyPlace place) {
    const auto owner = std::find_if(registrations_.begin(), registrations_.end(),
                                    [reference](const auto& live) { return live.second == reference; });
    if (owner == registrations_.end())
        return; // another manager's, or one replaced since
    // A refused one stays registered, so that the next change of its keys takes it out.
    settle(owner->first, place == host::HotKeyPlace::refused ? std::nullopt : std::optional(place));
}

// Edits copies and compares them with the current state, so settling the same result twice emits
// nothing. An action ends up either in the failed set or in the place map, never in both.
void HotKeyManager::settle(HotKeyAction action, std::optional<host::HotKeyPlace> place) {
    HotKeyActionSet failed = failed_;
    HotKeyPlaceMap places = places_;
    if (!place) {
        failed.insert(action);
        places.erase(action);
    } else {
        failed.erase(action);
        places[action] = *place;
    }
    // `failedChanged` goes out before `places_` is replaced, so its receivers may still read the
    // old place; `placesChanged` then follows.
    setFailed(std::move(failed));
    if (places != places_) {
        places_ = std::move(places);
        emit placesChanged();
    }
}

void HotKeyManager::setFailed(HotKeyActionSet failed) {
    if (failed == failed_)
        return;
    failed_ = std::move(failed);
    emit failedChanged();
}

} // namespace corvella
