/*
 * Serves keyboard taps on Tab chords through GNOME Shell, or through the fallback tap when
 * `install` finds no active shell. Each tap takes one of the two ways at `install` and keeps it
 * until removed. Shell signals pass through `listen` to `deliver`, which picks the callbacks by
 * mask, enabled state and, for shortcuts, trigger. `taps_` holds both kinds under ids of its own,
 * `listening_` is the shell object heard now, and `capturing_` names the one tap that may hold the
 * grab.
 */
#include "Host/Linux/Shell/GnomeShellKeyboardTap.h"

#include "CorvellaCore/Domain/KeyCodes.h"
#include "Host/Linux/Shell/GnomeShellWindowTools.h"

#include <set>
#include <vector>

namespace corvella::host {

namespace {

// The shell's modifier mask (Clutter's).
constexpr std::uint32_t shellShift = 1u << 0;
constexpr std::uint32_t shellControl = 1u << 2;
// Mod1 and Meta both count as Alt, Mod4 and Super both as Super: `flagsOf` accepts either bit of a
// pair.
constexpr std::uint32_t shellMod1 = 1u << 3;
constexpr std::uint32_t shellMod4 = 1u << 6;
constexpr std::uint32_t shellSuper = 1u << 26;
constexpr std::uint32_t shellMeta = 1u << 28;

// The flag a modifier key (by evdev code) sets; 0 for another key.
std::uint64_t modifierOfKey(int evdev) {
    switch (evdev) {
    case 29: // left and right Control
    case 97:
        return KeyboardTap::controlFlag;
    case 42: // left and right Shift
    case 54:
        return KeyboardTap::shiftFlag;
    // The pairing must stay that of `flagsOf` (Alt is Command, Super is Option), since `eventOf`
    // sets and clears these flags in its result.
    case 56: // left and right Alt
    case 100:
        return KeyboardTap::commandFlag;
    case 125: // left and right Super
    case 126:
        return KeyboardTap::optionFlag;
    default:
        return 0;
    }
}

} // namespace

// `fallback` is kept by reference and used again in the destructor, so it must outlive this
// object.
GnomeShellKeyboardTap::GnomeShellKeyboardTap(KeyboardTap& fallback, GnomeShellWindows shell)
    : fallback_(fallback), shell_(shell) {}

GnomeShellKeyboardTap::~GnomeShellKeyboardTap() {
    // `remove` erases from `taps_`, which would break a loop over the map itself, so the ids are
    // copied first.
    std::vector<TapId> ids;
    for (const auto& [id, tap] : taps_)
        ids.push_back(id);
    for (const TapId id : ids)
        remove(id);
}

// Bits without a counterpart, such as Caps Lock, are dropped. A mask of 9 (Shift 1 + Mod1 8) gives
// `shiftFlag | commandFlag`.
std::uint64_t GnomeShellKeyboardTap::flagsOf(std::uint32_t shellModifiers) {
    std::uint64_t flags = 0;
    if (shellModifiers & (shellMod1 | shellMeta))
        flags |= commandFlag;
    if (shellModifiers & (shellMod4 | shellSuper))
        flags |= optionFlag;
    if (shellModifiers & shellControl)
        flags |= controlFlag;
    if (shellModifiers & shellShift)
        flags |= shiftFlag;
    return flags;
}

std::optional<QStringList> GnomeShellKeyboardTap::acceleratorsOf(const Trigger& trigger) {
    // Shift is left out because both forms are returned anyway; a trigger with Shift alone thus
    // counts as having no modifier and is turned down.
    const std::uint64_t modifier = trigger.modifier & ~shiftFlag;
    if (trigger.keyCode != tabKey || modifier == 0 || (modifier & ~(commandFlag | optionFlag | controlFlag)))
        return std::nullopt;
    QString held;
    if (modifier & controlFlag)
        held += QStringLiteral("<Control>");
    if (modifier & commandFlag)
        held += QStringLiteral("<Alt>");
    if (modifier & optionFlag)
        held += QStringLiteral("<Super>");
    // Command with Control gives "<Control><Alt>Tab" and "<Shift><Control><Alt>Tab".
    return QStringList{held + QStringLiteral("Tab"),
                       QStringLiteral("<Shift>") + held + QStringLiteral("Tab")};
}

std::optional<GnomeShellKeyboardTap::Event>
GnomeShellKeyboardTap::eventOf(std::uint32_t keycode, std::uint32_t shellModifiers, bool pressed) {
    // Smaller codes would turn negative once the offset of 8 is taken off; 23 becomes 15, the Tab
    // key.
    if (keycode < 8)
        return std::nullopt;
    const int evdev = static_cast<int>(keycode) - 8;
    std::uint64_t flags = flagsOf(shellModifiers);
    // A modifier key changes the modifiers, whether or not the shell's mask shows it yet.
    if (const std::uint64_t modifier = modifierOfKey(evdev)) {
        // Pressing left Alt (64, evdev 56) with an empty mask still reports Command held, and its
        // release reports it gone even if the mask still has Mod1.
        flags = pressed ? (flags | modifier) : (flags & ~modifier);
        return Event{EventType::flagsChanged, 0, flags};
    }
    const std::optional<std::uint32_t> virtualCode = KeyCodes::fromEvdevCode(evdev);
    if (!virtualCode)
        return std::nullopt;
    return Event{pressed ? EventType::keyDown : EventType::keyUp, *virtualCode, flags};
}

// Disabled taps count too, so disabling the last one keeps the shell's keys and signals in place.
bool GnomeShellKeyboardTap::hasShellTaps() const {
    for (const auto& [id, tap] : taps_)
        if (!tap.fallback)
            return true;
    return false;
}

// Sends the whole set each time, built anew from `taps_`; `extra` is a trigger whose tap is not
// stored yet.
bool GnomeShellKeyboardTap::grabTriggers(const std::optional<Trigger>& extra) {
    if (!listening_)
        return false;
    QStringList accelerators;
    const auto add = [&](const Trigger& trigger) {
        if (const auto held = acceleratorsOf(trigger))
            for (const QString& accelerator : *held)
                if (!accelerators.contains(accelerator))
                    accelerators.push_back(accelerator);
    };
    for (const auto& [id, tap] : taps_)
        if (!tap.fallback)
            add(tap.trigger);
    if (extra)
        add(*extra);
    // Nothing left to hold counts as success, whatever the shell answers to the release.
    if (accelerators.isEmpty()) {
        (void)listening_->ungrabSwitcherKeys();
        return true;
    }
    const auto grabbed = listening_->grabSwitcherKeys(accelerators);
    // A failed call and an answer of false are both a refusal.
    return grabbed && *grabbed;
}

void GnomeShellKeyboardTap::listen(GnomeShellWindowTools* shell) {
    if (listening_ == shell)
        return;
    // The old connections go first, so that only one shell object is heard at a time; null stops
    // here.
    disconnect(shortcutConnection_);
    disconnect(keyConnection_);
    disconnect(clickConnection_);
    listening_ = shell;
    if (!shell)
        return;
    // Only Tab accelerators are ever grabbed, so a shortcut is always reported as a press of Tab.
    shortcutConnection_ =
        connect(shell, &GnomeShellWindowTools::switcherShortcut, this,
                [this](quint32 modifiers) { deliver(EventType::keyDown, tabKey, flagsOf(modifiers), true); });
    keyConnection_ = connect(shell, &GnomeShellWindowTools::switcherKey, this,
                             [this](quint32 keycode, quint32 modifiers, bool pressed) {
                                 if (const auto event = eventOf(keycode, modifiers, pressed))
                                     deliver(event->type, event->keyCode, event->flags, false);
                             });
    clickConnection_ = connect(shell, &GnomeShellWindowTools::switcherClick, this, [this](int x, int y) {
        // Clicks go to the capturing tap alone, unlike keys, which `deliver` offers to every shell
        // tap.
        const auto found = capturing_ ? taps_.find(*capturing_) : taps_.end();
        if (found == taps_.end() || !found->second.clicked)
            return;
        // The handler may remove the tap.
        const ClickCallback clicked = found->second.clicked;
        clicked(x, y);
    });
}

void GnomeShellKeyboardTap::deliver(EventType type, std::int64_t keyCode, std::uint64_t flags,
                                    bool shortcut) {
    // The type's number is its bit in the mask: a type of value 3 passes a mask with bit 3 (8)
    // set.
    const auto number = static_cast<std::uint32_t>(type);
    // A callback may remove taps: collect first.
    std::vector<Callback> callbacks;
    for (const auto& [id, tap] : taps_) {
        if (tap.fallback || !tap.enabled || !(tap.mask >> number & 1u))
            continue;
        // A press of a shortcut goes to the taps whose trigger it is.
        if (shortcut && (flags & tap.trigger.modifier & ~shiftFlag) != (tap.trigger.modifier & ~shiftFlag))
            continue;
        callbacks.push_back(tap.callback);
    }
    for (const Callback& callback : callbacks)
        callback(type, keyCode, flags);
}

std::optional<KeyboardTap::TapId> GnomeShellKeyboardTap::install(std::uint64_t mask, const Trigger& trigger,
                                                                 Callback callback) {
    GnomeShellWindowTools* shell = shell_.active();
    if (!shell) {
        // The callback is copied here, as the stored tap takes the original below.
        const std::optional<TapId> inner = fallback_.install(mask, trigger, callback);
        if (!inner)
            return std::nullopt;
        // The fallback numbers its taps itself, so its id is kept inside the tap and callers get
        // one from the shared counter.
        const TapId id = nextTap_++;
        taps_[id] = Tap{inner, mask, trigger, std::move(callback), true};
        return id;
    }
    if (!acceleratorsOf(trigger))
        return std::nullopt;
    // Signals are connected before the grab, so a press right after it is heard.
    if (!hasShellTaps())
        listen(shell);
    if (!grabTriggers(trigger))
        return std::nullopt;
    // The tap is stored only once the shell has agreed; a refusal uses up no id.
    const TapId id = nextTap_++;
    taps_[id] = Tap{std::nullopt, mask, trigger, std::move(callback), true};
    return id;
}

void GnomeShellKeyboardTap::setEnabled(TapId tap, bool enabled) {
    const auto found = taps_.find(tap);
    if (found == taps_.end())
        return;
    // For a shell tap this only gates `deliver`; its accelerators stay held.
    found->second.enabled = enabled;
    if (found->second.fallback)
        fallback_.setEnabled(*found->second.fallback, enabled);
}

void GnomeShellKeyboardTap::remove(TapId tap) {
    const auto found = taps_.find(tap);
    if (found == taps_.end())
        return;
    // A copy, because the fallback's id is still needed after the entry is erased.
    const Tap removed = found->second;
    if (removed.fallback) {
        taps_.erase(found);
        fallback_.remove(*removed.fallback);
        return;
    }
    // Must come before the erase: `setCapturesAllKeys` looks the tap up and would otherwise leave
    // the grab on.
    if (capturing_ == tap)
        setCapturesAllKeys(tap, false);
    // Erased before `grabTriggers`, which then asks for the remaining triggers only, and
    // `listen(nullptr)` comes last because the release still needs `listening_`.
    taps_.erase(found);
    (void)grabTriggers(std::nullopt);
    if (!hasShellTaps())
        listen(nullptr);
}

void GnomeShellKeyboardTap::setCapturedClickHandler(TapId tap, ClickCallback callback) {
    const auto found = taps_.find(tap);
    if (found == taps_.end())
        return;
    if (found->second.fallback) {
        fallback_.setCapturedClickHandler(*found->second.fallback, std::move(callback));
        return;
    }
    // Kept until the tap goes, but called only while this tap is the capturing one.
    found->second.clicked = std::move(callback);
}

void GnomeShellKeyboardTap::setCapturesAllKeys(TapId tap, bool on) {
    const auto found = taps_.find(tap);
    if (found == taps_.end())
        return;
    if (found->second.fallback) {
        fallback_.setCapturesAllKeys(*found->second.fallback, on);
        return;
    }
    if (!listening_)
        return;
    // The first tap to capture keeps the grab: a second request is ignored, and so is a release by
    // another tap.
    if (on && !capturing_) {
        // Refused while another grab holds the keyboard: the trigger's presses still come.
        const auto began = listening_->beginSwitch();
        if (began && *began)
            capturing_ = tap;
    } else if (!on && capturing_ == tap) {
        (void)listening_->endSwitch();
        // Cleared even if the call failed, so a later capture can be tried.
        capturing_.reset();
    }
}

std::uint64_t GnomeShellKeyboardTap::modifierFlags() {
    if (listening_ && hasShellTaps()) {
        const auto modifiers = listening_->modifiers();
        // A failed query reads as no modifier held.
        return modifiers ? flagsOf(*modifiers) : 0;
    }
    return fallback_.modifierFlags();
}

} // namespace corvella::host
