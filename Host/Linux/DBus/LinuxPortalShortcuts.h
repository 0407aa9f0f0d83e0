#pragma once

#include "Host/Lifetime.h"
#include "Host/Linux/DBus/BusOnDemand.h"
#include "Host/Linux/LinuxMainQueue.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// One shortcut as the portal's GlobalShortcuts interface takes and gives it: an id and its
// properties ("description", "preferred_trigger"; the portal answers "trigger_description").
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts), which a
// desktop offers where it keeps shortcuts for applications itself (KDE Plasma, on X11 and Wayland):
// the program hands its whole set to the portal in a session, the desktop lets the user confirm or
// change the keys, and tells of each press by the shortcut's id. A changed set is bound in a fresh
// session in place of the one before, under the same name (`sessionName`), which the desktop keeps
// the shortcuts under from one start to the next. Only the shortcuts the portal lists in its answer
// are bound. Main thread only.
class LinuxPortalShortcuts final : public QObject {
    Q_OBJECT
public:
    struct Shortcut {
        std::string id;
        std::string description;
        std::string preferredTrigger; // the portal's trigger form, "SHIFT+LOGO+v"
        bool operator==(const Shortcut&) const = default;
    };

    // The name of every session: the desktop files the shortcuts under it.
    static constexpr const char* sessionName = "corvella";

    // `offeredHere`: whether to ask the portal at all (the desktop is one that offers it).
    explicit LinuxPortalShortcuts(BusOnDemand connection, bool offeredHere = true);
    // The session bus, asked only where XDG_CURRENT_DESKTOP names KDE.
    LinuxPortalShortcuts();
    ~LinuxPortalShortcuts() override;

    // Whether the portal offers global shortcuts: asked once, of its interface's version.
    bool isOffered();
    // The set to bind, bound on a later turn of the event loop (changes made together are bound
    // together) in a fresh session in place of the one bound before; an empty set ends the session.
    void setShortcuts(std::vector<Shortcut> shortcuts);
    // Called on the main thread with the id of each shortcut pressed.
    void onActivated(std::function<void(const std::string& id)> activated) {
        activated_ = std::move(activated);
    }
    // Called after each binding: true when the portal answered (`triggers` then lists what it
    // bound), false when it refused or failed (then `problem` says why).
    void onBound(std::function<void(bool)> bound) { bound_ = std::move(bound); }
    const std::string& problem() const { return problem_; }
    // The shortcuts the portal answered it holds with keys, by id, with what the desktop says the
    // keys are; one missing here is not bound.
    const std::map<std::string, std::string>& triggers() const { return triggers_; }

    // "<Shift><Super>v" (the desktop settings' form) in the portal's trigger form.
    static std::optional<std::string> triggerOf(const std::string& accelerator);

private slots:
    void onSessionResponse(uint response, const QVariantMap& results);
    void onBindResponse(uint response, const QVariantMap& results);
    void onActivatedSignal(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                           const QVariantMap& options);

private:
    void bind();
    void createSession();
    // Asks the portal to close the session (there must be one) and forgets it; the reply comes later.
    QDBusPendingCall closeSession();
    // The set in the portal's form.
    QList<PortalShortcut> portalShortcuts() const;
    // Makes a call of the portal whose answer comes as a request's response; a failed call of the
    // binding under way fails it.
    void call(QDBusMessage message);
    void takeAnswer(const QVariantMap& results);
    QString listen(const QString& token, const char* slot);
    void stopListening();
    void fail(const std::string& problem);

    BusOnDemand connection_;
    bool offeredHere_;
    std::optional<bool> offered_;
    std::vector<Shortcut> shortcuts_;
    bool bindPending_ = false;
    bool listeningForPresses_ = false;
    QString session_;
    QString listenedPath_;
    const char* listenedSlot_ = nullptr;
    unsigned serial_ = 0;
    std::string problem_;
    std::map<std::string, std::string> triggers_;
    std::function<void(const std::string&)> activated_;
    std::function<void(bool)> bound_;
    // Where the shortcuts are bound, a turn after they are set: the main thread's queue (the
    // toolkit's loop, as the host's own is).
    LinuxMainQueue mainQueue_;
    Lifetime lifetime_;
};

} // namespace corvella::host

Q_DECLARE_METATYPE(corvella::host::PortalShortcut)
