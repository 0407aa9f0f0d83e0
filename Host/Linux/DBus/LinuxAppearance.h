#pragma once

#include "Host/Appearance.h"
#include "Host/ObserverList.h"

#include "Host/Linux/DBus/BusOnDemand.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariant>

#include <optional>

class QDBusMessage;

namespace corvella::host {

// The desktop's appearance through the freedesktop settings portal on the session bus
// (org.freedesktop.portal.Desktop, interface org.freedesktop.portal.Settings): the value
// "color-scheme" of the namespace "org.freedesktop.appearance", read with ReadOne, or with Read on
// portals that are older than ReadOne (Read wraps the value in one more variant), and followed
// through the portal's SettingChanged signal. The portal's numbers are 0 for no preference, 1 for
// dark and 2 for light; any other number counts as no preference. Each read waits a short while at
// most, so a portal that does not answer leaves the preference absent instead of holding the
// program up; without a session bus or a portal the preference is absent and no change is heard.
class LinuxAppearance final : public QObject, public Appearance {
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMilliseconds = 1000;

    explicit LinuxAppearance(BusOnDemand connection = BusOnDemand::session(),
                             int timeoutMilliseconds = defaultTimeoutMilliseconds);
    ~LinuxAppearance() override;

    std::optional<ColorScheme> colorScheme() override;
    // Asks the portal and calls `answered` when it answers (or the wait is over).
    void readColorScheme(std::function<void(std::optional<ColorScheme>)> answered) override;
    Subscription observeColorScheme(ColorSchemeObserver changed) override;

    // The scheme a portal value stands for: a number, however deeply wrapped in variants; absent
    // when the value is not a number.
    static std::optional<ColorScheme> schemeOfPortalValue(const QVariant& value);

private slots:
    // SettingChanged(s namespace, s key, v value), taken as a whole message.
    void onSettingChanged(const QDBusMessage& message);

private:
    BusOnDemand connection_;
    int timeoutMilliseconds_;
    bool listening_ = false;
    ObserverList<ColorScheme> observers_;
};

} // namespace corvella::host
