/*
 * Shows a tray icon with a menu over D-Bus, speaking the StatusNotifierItem and dbusmenu protocols
 * through two virtual objects. start() puts the objects on the bus, claims a service name and
 * registers with the watcher if one is present, or later when one appears. The setters store new
 * state and then send a signal; hosts respond by calling back, and the virtual objects build their
 * replies from the owner's current state. User actions arrive as method calls and leave through
 * the owner's callbacks, while hostChanged tells of changes in the watcher or the registration.
 */
#include "Host/Linux/DBus/LinuxStatusNotifierItem.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <unistd.h>

namespace {

// A picture as the protocol carries it: ARGB32 in network byte order.
struct SniPixmap {
    // The byte array holds width * height * 4 bytes, row after row with no padding, so a 2 by 2
    // picture takes 16.
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using SniPixmaps = QList<SniPixmap>;

// Goes over the bus as (sa(iiay)ss), in the order of the fields. The item fills in just the title
// and leaves the rest empty.
struct SniToolTip {
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};

// One node of the menu's layout: its id, its properties and its children, each in a variant.
struct MenuLayout {
    // Id 0 is the root of the menu, which stands for the menu itself and is not shown as an entry.
    int id = 0;
    QVariantMap properties;
    QList<MenuLayout> children;
};

// One entry's properties in a group answer.
struct MenuProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuPropertiesList = QList<MenuProperties>;

// One event of an EventGroup call.
struct MenuEvent {
    // Travels as (isvu). Of these fields, the handling below uses the id and the event's name.
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEvents = QList<MenuEvent>;

} // namespace

// The macro has to stand at global scope, so the unnamed namespace is closed before it and opened
// again after it. It must also come before the first use of these types in a QVariant.
Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
Q_DECLARE_METATYPE(MenuLayout)
Q_DECLARE_METATYPE(MenuProperties)
Q_DECLARE_METATYPE(MenuEvent)

namespace {

// These stream operators live in the same namespace as their types, so Qt's templates find them by
// argument-dependent lookup. The order of the fields is the wire format and has to match the type
// strings in the introspection data, here (iiay).
QDBusArgument& operator<<(QDBusArgument& argument, const SniPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType needs both directions, even for a type that is only sent.
const QDBusArgument& operator>>(const QDBusArgument& argument, SniPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const SniToolTip& toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SniToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

// Writes (ia{sv}av). A D-Bus signature cannot be recursive, so the children are wrapped in
// variants, and writing a child runs this operator again for its own children.
QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayout& layout) {
    argument.beginStructure();
    argument << layout.id << layout.properties;
    // The element type is given explicitly so that an entry without children still writes a
    // correctly typed empty array.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const MenuLayout& child : layout.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayout& layout) {
    argument.beginStructure();
    argument >> layout.id >> layout.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        MenuLayout childLayout;
        // The variant holds the child still in its marshalled form, so it is taken out as a
        // QDBusArgument and read by this same operator, one level deeper.
        child.variant().value<QDBusArgument>() >> childLayout;
        layout.children << childLayout;
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

// Has to run before any of these types is sent or read; the constructor sees to that. The static
// makes it happen once per process, however many items are created. Element types come before the
// lists and structures that contain them, because Qt works out a signature by marshalling a sample
// value.
void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<MenuLayout>();
        qDBusRegisterMetaType<MenuProperties>();
        qDBusRegisterMetaType<MenuPropertiesList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEvents>();
        return true;
    }();
    (void)registered;
}

// The item and menu interface names are written out again in the introspection strings below, and
// the two places have to agree.
constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
constexpr const char* menuInterface = "com.canonical.dbusmenu";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";

// A null image gives an empty list, which tells a host that there is no picture; any other image
// gives a list of one.
SniPixmaps pixmapsOf(const QImage& image) {
    SniPixmaps pixmaps;
    if (image.isNull())
        return pixmaps;
    // After this conversion each pixel is one 32-bit value with alpha not multiplied into the
    // colors, which is what the QRgb access below relies on.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    SniPixmap pixmap{argb.width(), argb.height(), {}};
    pixmap.bytes.reserve(argb.width() * argb.height() * 4);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = line[x];
            // Taking the channels out one by one gives the same byte order on any processor. A
            // half-transparent red of 0x80FF0000 becomes the bytes 80 FF 00 00.
            pixmap.bytes.append(static_cast<char>(qAlpha(pixel)));
            pixmap.bytes.append(static_cast<char>(qRed(pixel)));
            pixmap.bytes.append(static_cast<char>(qGreen(pixel)));
            pixmap.bytes.append(static_cast<char>(qBlue(pixel)));
        }
    }
    pixmaps << pixmap;
    return pixmaps;
}

// A label as the protocol writes it: "_" marks the access key, so a plain one is doubled.
QString menuLabel(const QString& label) {
    // "save_as" is sent as "save__as", which a host shows with a single underscore.
    QString text = label;
    text.replace(QLatin1Char('_'), QLatin1String("__"));
    return text;
}

// Builds the properties of one entry, then narrows them to the names in `wanted`; an empty list
// means all of them. A name that does not apply is left out without an error: asking for "label"
// and "toggle-state" on an entry that is not checkable gives just "label".
QVariantMap entryProperties(const corvella::host::LinuxStatusNotifierItem::MenuEntry& entry,
                            const QStringList& wanted) {
    QVariantMap properties;
    if (entry.separator) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        properties.insert(QStringLiteral("label"), menuLabel(entry.label));
        properties.insert(QStringLiteral("enabled"), entry.enabled);
        if (!entry.children.empty())
            properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        if (entry.checkable) {
            properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
            // The protocol wants an integer here, not a boolean: 1 is on and 0 is off.
            properties.insert(QStringLiteral("toggle-state"), entry.checked ? 1 : 0);
        }
    }
    properties.insert(QStringLiteral("visible"), true);
    if (wanted.isEmpty())
        return properties;
    QVariantMap chosen;
    for (const QString& name : wanted)
        if (properties.contains(name))
            chosen.insert(name, properties.value(name));
    return chosen;
}

// Copies the entry and its descendants down to `depth` levels. 0 gives the entry alone, 1 adds its
// children, and a negative depth has no limit. `wanted` is handed down unchanged to the children.
MenuLayout layoutOf(const corvella::host::LinuxStatusNotifierItem::MenuEntry& entry, int depth,
                    const QStringList& wanted) {
    MenuLayout layout{entry.id, entryProperties(entry, wanted), {}};
    // The root has no label or state of its own, so its properties are replaced by the one that
    // marks it as a container, whatever names were asked for. Other entries therefore need an id
    // different from 0.
    if (entry.id == 0) {
        layout.properties.clear();
        layout.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    // A negative depth stays at -1 on the way down, while a positive one counts down to 0: from 2,
    // the children get 1 and the grandchildren 0.
    if (depth != 0)
        for (const auto& child : entry.children)
            layout.children << layoutOf(child, depth < 0 ? -1 : depth - 1, wanted);
    return layout;
}

// What introspecting callers are told. Virtual objects have no meta-object to derive this from, so
// it is kept by hand: a change to the properties or methods of ItemObject has to be made here as
// well.
const char* itemIntrospection =
    "<interface name=\"org.kde.StatusNotifierItem\">"
    "<property name=\"Category\" type=\"s\" access=\"read\"/>"
    "<property name=\"Id\" type=\"s\" access=\"read\"/>"
    "<property name=\"Title\" type=\"s\" access=\"read\"/>"
    "<property name=\"Status\" type=\"s\" access=\"read\"/>"
    "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
    "<property name=\"IconThemePath\" type=\"s\" access=\"read\"/>"
    "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
    "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
    "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
    "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
    "<property name=\"OverlayIconName\" type=\"s\" access=\"read\"/>"
    "<property name=\"OverlayIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
    "<property name=\"AttentionIconName\" type=\"s\" access=\"read\"/>"
    "<property name=\"AttentionIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
    "<property name=\"AttentionMovieName\" type=\"s\" access=\"read\"/>"
    "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
    "<method name=\"ContextMenu\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
    "<method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
    "<method name=\"SecondaryActivate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
    "<method name=\"Scroll\"><arg name=\"delta\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"orientation\" type=\"s\" direction=\"in\"/></method>"
    "<method name=\"ProvideXdgActivationToken\"><arg name=\"token\" type=\"s\" direction=\"in\"/></method>"
    "<signal name=\"NewTitle\"/><signal name=\"NewIcon\"/><signal name=\"NewAttentionIcon\"/>"
    "<signal name=\"NewOverlayIcon\"/><signal name=\"NewToolTip\"/>"
    "<signal name=\"NewStatus\"><arg name=\"status\" type=\"s\"/></signal>"
    "<signal name=\"NewIconThemePath\"><arg name=\"icon_theme_path\" type=\"s\"/></signal>"
    "</interface>";

// The counterpart for MenuObject. The argument types written here are the ones its handler decodes
// and replies with.
const char* menuIntrospection =
    "<interface name=\"com.canonical.dbusmenu\">"
    "<property name=\"Version\" type=\"u\" access=\"read\"/>"
    "<property name=\"TextDirection\" type=\"s\" access=\"read\"/>"
    "<property name=\"Status\" type=\"s\" access=\"read\"/>"
    "<property name=\"IconThemePath\" type=\"as\" access=\"read\"/>"
    "<method name=\"GetLayout\"><arg type=\"i\" name=\"parentId\" direction=\"in\"/>"
    "<arg type=\"i\" name=\"recursionDepth\" direction=\"in\"/>"
    "<arg type=\"as\" name=\"propertyNames\" direction=\"in\"/>"
    "<arg type=\"u\" name=\"revision\" direction=\"out\"/>"
    "<arg type=\"(ia{sv}av)\" name=\"layout\" direction=\"out\"/></method>"
    "<method name=\"GetGroupProperties\"><arg type=\"ai\" name=\"ids\" direction=\"in\"/>"
    "<arg type=\"as\" name=\"propertyNames\" direction=\"in\"/>"
    "<arg type=\"a(ia{sv})\" name=\"properties\" direction=\"out\"/></method>"
    "<method name=\"GetProperty\"><arg type=\"i\" name=\"id\" direction=\"in\"/>"
    "<arg type=\"s\" name=\"name\" direction=\"in\"/><arg type=\"v\" name=\"value\" "
    "direction=\"out\"/></method>"
    "<method name=\"Event\"><arg type=\"i\" name=\"id\" direction=\"in\"/>"
    "<arg type=\"s\" name=\"eventId\" direction=\"in\"/><arg type=\"v\" name=\"data\" direction=\"in\"/>"
    "<arg type=\"u\" name=\"timestamp\" direction=\"in\"/></method>"
    "<method name=\"EventGroup\"><arg type=\"a(isvu)\" name=\"events\" direction=\"in\"/>"
    "<arg type=\"ai\" name=\"idErrors\" direction=\"out\"/></method>"
    "<method name=\"AboutToShow\"><arg type=\"i\" name=\"id\" direction=\"in\"/>"
    "<arg type=\"b\" name=\"needUpdate\" direction=\"out\"/></method>"
    "<method name=\"AboutToShowGroup\"><arg type=\"ai\" name=\"ids\" direction=\"in\"/>"
    "<arg type=\"ai\" name=\"updatesNeeded\" direction=\"out\"/>"
    "<arg type=\"ai\" name=\"idErrors\" direction=\"out\"/></method>"
    "<signal name=\"ItemsPropertiesUpdated\"><arg type=\"a(ia{sv})\" name=\"updatedProps\"/>"
    "<arg type=\"a(ias)\" name=\"removedProps\"/></signal>"
    "<signal name=\"LayoutUpdated\"><arg type=\"u\" name=\"revision\"/><arg type=\"i\" "
    "name=\"parent\"/></signal>"
    "<signal name=\"ItemActivationRequested\"><arg type=\"i\" name=\"id\"/><arg type=\"u\" "
    "name=\"timestamp\"/></signal>"
    "</interface>";

void reply(const QDBusConnection& bus, const QDBusMessage& message, const QVariantList& arguments) {
    bus.send(message.createReply(arguments));
}

void replyError(const QDBusConnection& bus, const QDBusMessage& message, const QString& text) {
    bus.send(message.createErrorReply(QDBusError::InvalidArgs, text));
}

// Answers a call of the properties interface on an object whose properties, all read only, are `all`.
void answerProperties(const QDBusConnection& bus, const QDBusMessage& message, const QVariantMap& all) {
    // Get carries the interface name first and the property name second. The interface name is not
    // looked at, as each object here has one set of properties.
    const QVariantList arguments = message.arguments();
    if (message.member() == QLatin1String("GetAll")) {
        reply(bus, message, {all});
        return;
    }
    if (message.member() == QLatin1String("Get") && arguments.size() == 2) {
        const QString name = arguments.at(1).toString();
        // The value has to be wrapped in a QDBusVariant, since Get returns a variant whatever the
        // property's type is. GetAll needs no wrapping, as a QVariantMap is already sent as a{sv}.
        if (all.contains(name))
            reply(bus, message, {QVariant::fromValue(QDBusVariant(all.value(name)))});
        else
            replyError(bus, message, QStringLiteral("no property ") + name);
        return;
    }
    // Reached by Set, and also by a Get with the wrong number of arguments.
    replyError(bus, message, QStringLiteral("the item's properties are read only"));
}

} // namespace

namespace corvella::host {

// The tray icon's side of the bus. It holds no state but a reference to the owner, which owns it
// in turn and takes it off the bus before it is destroyed.
class LinuxStatusNotifierItem::ItemObject final : public QDBusVirtualObject {
public:
    explicit ItemObject(LinuxStatusNotifierItem& owner) : owner_(owner) {}

    QString introspect(const QString&) const override { return QString::fromLatin1(itemIntrospection); }

    // Built anew for each request, so a host that reads after a signal gets the values just set.
    // The types matter as much as the values: the empty pixmap lists are typed, so they go out as
    // a(iiay).
    QVariantMap properties() const {
        SniToolTip toolTip{QString(), {}, owner_.toolTip_, QString()};
        return {
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), QStringLiteral("corvella")},
            {QStringLiteral("Title"), QStringLiteral("Corvella")},
            {QStringLiteral("Status"), QStringLiteral("Active")},
            {QStringLiteral("WindowId"), 0},
            {QStringLiteral("IconThemePath"), owner_.iconThemePath_},
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(menuPath)))},
            {QStringLiteral("ItemIsMenu"), false},
            {QStringLiteral("IconName"), owner_.iconName_},
            {QStringLiteral("IconPixmap"), owner_.iconPixmaps_},
            {QStringLiteral("OverlayIconName"), QString()},
            {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(SniPixmaps())},
            {QStringLiteral("AttentionIconName"), QString()},
            {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(SniPixmaps())},
            {QStringLiteral("AttentionMovieName"), QString()},
            {QStringLiteral("ToolTip"), QVariant::fromValue(toolTip)},
        };
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (message.interface() == QLatin1String(propertiesInterface)) {
            answerProperties(connection, message, properties());
            return true;
        }
        // A call with fewer than two arguments gives a null point instead of reading past the end
        // of the list.
        const auto point = [&] {
            return arguments.size() >= 2 ? QPoint(arguments.at(0).toInt(), arguments.at(1).toInt())
                                         : QPoint();
        };
        // A pointer to the callback lets the name be recognized even if nobody has set that
        // callback; the call is then answered and nothing else happens.
        std::function<void(QPoint)>* handler = nullptr;
        if (member == QLatin1String("Activate"))
            handler = &owner_.activated;
        else if (member == QLatin1String("SecondaryActivate"))
            handler = &owner_.secondaryActivated;
        else if (member == QLatin1String("ContextMenu"))
            handler = &owner_.contextMenuRequested;
        else if (member != QLatin1String("Scroll") && member != QLatin1String("ProvideXdgActivationToken"))
            return false;
        // The reply goes out before the callback runs, so the host is not kept waiting while the
        // program opens a window or a menu.
        reply(connection, message, {});
        if (handler && *handler)
            (*handler)(point());
        return true;
    }

private:
    LinuxStatusNotifierItem& owner_;
};

// The menu's side of the bus. Entries are looked up in the owner's tree by id for each request,
// since the program may replace the tree between two calls. A known method with the wrong number
// of arguments falls through to the final false, and Qt answers with an error.
class LinuxStatusNotifierItem::MenuObject final : public QDBusVirtualObject {
public:
    explicit MenuObject(LinuxStatusNotifierItem& owner) : owner_(owner) {}

    QString introspect(const QString&) const override { return QString::fromLatin1(menuIntrospection); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (message.interface() == QLatin1String(propertiesInterface)) {
            answerProperties(connection, message,
                             {{QStringLiteral("Version"), 3u},
                              {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                              {QStringLiteral("Status"), QStringLiteral("normal")},
                              {QStringLiteral("IconThemePath"), QStringList()}});
            return true;
        }
        if (member == QLatin1String("GetLayout") && arguments.size() == 3) {
            const MenuEntry* parent = owner_.findEntry(arguments.at(0).toInt());
            if (!parent) {
                replyError(connection, message, QStringLiteral("no such menu entry"));
                return true;
            }
            const QStringList wanted = qdbus_cast<QStringList>(arguments.at(2));
            const MenuLayout layout = layoutOf(*parent, arguments.at(1).toInt(), wanted);
            // The revision goes with the layout, so a host can tell whether this answer is as new
            // as the last LayoutUpdated signal it saw.
            reply(connection, message, {owner_.revision_, QVariant::fromValue(layout)});
            return true;
        }
        if (member == QLatin1String("GetGroupProperties") && arguments.size() == 2) {
            const QList<int> ids = qdbus_cast<QList<int>>(arguments.at(0));
            const QStringList wanted = qdbus_cast<QStringList>(arguments.at(1));
            MenuPropertiesList list;
            // Unknown ids are left out of the answer and do not fail the call, so a host with a
            // slightly old menu still gets the entries that remain.
            for (const int id : ids)
                if (const MenuEntry* entry = owner_.findEntry(id))
                    list << MenuProperties{id, entryProperties(*entry, wanted)};
            reply(connection, message, {QVariant::fromValue(list)});
            return true;
        }
        if (member == QLatin1String("GetProperty") && arguments.size() == 2) {
            const MenuEntry* entry = owner_.findEntry(arguments.at(0).toInt());
            // An unknown entry gives an empty map, so it ends in the same error reply as an
            // unknown property name.
            const QVariantMap properties = entry ? entryProperties(*entry, {}) : QVariantMap();
            const QString name = arguments.at(1).toString();
            if (!properties.contains(name)) {
                replyError(connection, message, QStringLiteral("no such property"));
                return true;
            }
            reply(connection, message, {QVariant::fromValue(QDBusVariant(properties.value(name)))});
            return true;
        }
        if (member == QLatin1String("Event") && arguments.size() == 4) {
            // Answered first, as the chosen action may take long or replace the menu.
            reply(connection, message, {});
            handleEvent(arguments.at(0).toInt(), arguments.at(1).toString());
            return true;
        }
        if (member == QLatin1String("EventGroup") && arguments.size() == 1) {
            const MenuEvents events = qdbus_cast<MenuEvents>(arguments.at(0));
            QList<int> errors;
            // The unknown ids are collected before any event is handled, because a handler may
            // call setMenu() and change which ids exist.
            for (const MenuEvent& event : events)
                if (!owner_.findEntry(event.id))
                    errors << event.id;
            reply(connection, message, {QVariant::fromValue(errors)});
            // Each event is looked up again when its turn comes, so one whose entry was removed by
            // an earlier event is ignored.
            for (const MenuEvent& event : events)
                handleEvent(event.id, event.eventId);
            return true;
        }
        if (member == QLatin1String("AboutToShow") && arguments.size() == 1) {
            // The callback may fill the menu through setMenu(), which raises the revision.
            // Comparing it before and after tells the host whether to fetch the layout again, so
            // here the reply has to wait for the callback.
            const unsigned before = owner_.revision_;
            if (arguments.at(0).toInt() == 0 && owner_.menuAboutToShow)
                owner_.menuAboutToShow();
            reply(connection, message, {owner_.revision_ != before});
            return true;
        }
        if (member == QLatin1String("AboutToShowGroup") && arguments.size() == 1) {
            const QList<int> ids = qdbus_cast<QList<int>>(arguments.at(0));
            const unsigned before = owner_.revision_;
            if (ids.contains(0) && owner_.menuAboutToShow)
                owner_.menuAboutToShow();
            // The same for several ids, with the callback run once at most. A changed menu is
            // reported as id 0, which stands for the whole tree. The second list of the reply, the
            // ids in error, is left empty.
            QList<int> updates;
            if (owner_.revision_ != before)
                updates << 0;
            reply(connection, message, {QVariant::fromValue(updates), QVariant::fromValue(QList<int>())});
            return true;
        }
        return false;
    }

private:
    // Passes on a click if the entry still exists and is one that can be chosen, which excludes
    // the root, separators and entries that open a submenu. Other kinds of event have no effect.
    void handleEvent(int id, const QString& eventId) {
        if (eventId == QLatin1String("clicked")) {
            const MenuEntry* entry = owner_.findEntry(id);
            if (entry && id != 0 && entry->children.empty() && !entry->separator && owner_.menuChosen)
                owner_.menuChosen(id);
        }
    }

    LinuxStatusNotifierItem& owner_;
};

LinuxStatusNotifierItem::LinuxStatusNotifierItem(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    registerTypes();
    // Without a picture the property still needs a typed value, because an invalid QVariant cannot
    // be sent over D-Bus.
    iconPixmaps_ = QVariant::fromValue(SniPixmaps());
}

// The objects leave the bus while item_ and menu_ still exist, so no call can reach a destroyed
// one. After a failed start() there is nothing to do, as it has already cleaned up.
LinuxStatusNotifierItem::~LinuxStatusNotifierItem() {
    if (!started_)
        return;
    bus_.unregisterObject(QString::fromLatin1(itemPath));
    bus_.unregisterObject(QString::fromLatin1(menuPath));
    bus_.unregisterService(serviceName_);
}

// Returns true once the item is on the bus, even if no watcher is running yet; registration
// follows when one appears. Calling it again after success changes nothing, and after a failure it
// may be tried again.
bool LinuxStatusNotifierItem::start() {
    if (started_)
        return true;
    if (!bus_.isConnected())
        return false;
    static int counter = 0;
    // The process id and a counter shared by the process make the name unique, as in
    // org.kde.StatusNotifierItem-4321-1 and then -2 for the next attempt or item.
    serviceName_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++counter);
    item_ = std::make_unique<ItemObject>(*this);
    menu_ = std::make_unique<MenuObject>(*this);
    // The objects come before the name, so whoever sees the name appear finds them ready to
    // answer.
    if (!bus_.registerVirtualObject(QString::fromLatin1(itemPath), item_.get()) ||
        !bus_.registerVirtualObject(QString::fromLatin1(menuPath), menu_.get()) ||
        !bus_.registerService(serviceName_)) {
        bus_.unregisterObject(QString::fromLatin1(itemPath));
        bus_.unregisterObject(QString::fromLatin1(menuPath));
        return false;
    }
    started_ = true;
    // Watching starts before the check for a running watcher further down, so one that appears in
    // between is not missed.
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(watcherService), bus_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // A new owner may also take over directly from an old one. That counts as an
                // appearance, since the newcomer has to be told of the item.
                if (newOwner.isEmpty())
                    watcherGone();
                else
                    watcherAppeared();
            });
    // A host can drop an item it took while both still run (GNOME's AppIndicator extension does when
    // it fails to read the item while the shell is busy): the icon would be gone until the next start.
    bus_.connect(QString::fromLatin1(watcherService), QStringLiteral("/StatusNotifierWatcher"),
                 QString::fromLatin1(watcherService), QStringLiteral("StatusNotifierItemUnregistered"), this,
                 SLOT(itemUnregistered(QString)));
    if (bus_.interface() && bus_.interface()->isServiceRegistered(QString::fromLatin1(watcherService)))
        watcherAppeared();
    return true;
}

void LinuxStatusNotifierItem::itemUnregistered(const QString& item) {
    // The watcher names an item by its bus name, or by its bus name and object path.
    if (!hasWatcher_ || (item != serviceName_ && !item.startsWith(serviceName_ + QLatin1Char('/'))))
        return;
    // A host that drops the item at once every time is not asked without end: three times a minute.
    const auto now = std::chrono::steady_clock::now();
    // The minute counts from the first drop of a series. Drops at 0, 10 and 20 seconds lead to a
    // new registration, one at 30 seconds does not, and one at 61 seconds begins a new series. The
    // steady clock keeps this independent of changes to the system time.
    if (!registeredAgainSince_ || now - *registeredAgainSince_ > std::chrono::minutes(1)) {
        registeredAgainSince_ = now;
        registeredAgain_ = 0;
    }
    if (++registeredAgain_ > 3)
        return;
    registered_ = false;
    if (hostChanged)
        hostChanged();
    // After a moment, so the host has finished letting the old one go.
    QTimer::singleShot(500, this, [this] {
        // Half a second later the watcher may be gone, or a new one may have taken the item
        // already, so both are checked again. With `this` as context, the timer does nothing if
        // the item has been destroyed.
        if (hasWatcher_ && !registered_)
            registerWithWatcher();
    });
}

void LinuxStatusNotifierItem::watcherAppeared() {
    hasWatcher_ = true;
    // A watcher that has just appeared knows nothing of earlier registrations. hostChanged is
    // called here with the registration still pending, and once more when the reply shows that the
    // item was taken.
    registered_ = false;
    registerWithWatcher();
    if (hostChanged)
        hostChanged();
}

void LinuxStatusNotifierItem::watcherGone() {
    // With both flags already false nothing has changed, so hostChanged is not called.
    if (!hasWatcher_ && !registered_)
        return;
    hasWatcher_ = false;
    registered_ = false;
    if (hostChanged)
        hostChanged();
}

// Sends the request without waiting, so a slow watcher does not hold up the program. The result
// arrives through the `finished` signal.
void LinuxStatusNotifierItem::registerWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(watcherService), QStringLiteral("/StatusNotifierWatcher"),
        QString::fromLatin1(watcherService), QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        // Deletion is put off because this runs inside a signal of the same object; it can still
        // be read below.
        pending->deleteLater();
        const bool taken = !pending->isError();
        // Nothing is reported if the answer changes nothing, such as a refusal while unregistered,
        // or if the watcher left while the call was under way.
        if (taken == registered_ || !hasWatcher_)
            return;
        registered_ = taken;
        if (hostChanged)
            hostChanged();
    });
}

void LinuxStatusNotifierItem::emitSignal(const char* path, const char* interface, const char* name,
                                         const QVariantList& arguments) {
    // Before start() the setters just store their values. No signal is needed then, as hosts read
    // the current properties when they first see the item.
    if (!started_)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(path), QString::fromLatin1(interface), QString::fromLatin1(name));
    signal.setArguments(arguments);
    bus_.send(signal);
}

// A named icon and a picture replace each other: setting the name clears the picture, and
// setIconImage() clears the name. The members are updated before the signals go out, because
// NewIcon carries no data and makes the host read the properties back.
void LinuxStatusNotifierItem::setIconName(const QString& name, const QString& themePath) {
    if (name == iconName_ && themePath == iconThemePath_)
        return;
    // Has to be worked out before iconThemePath_ is overwritten.
    const bool pathChanged = themePath != iconThemePath_;
    iconName_ = name;
    iconThemePath_ = themePath;
    iconImage_ = QImage();
    iconPixmaps_ = QVariant::fromValue(SniPixmaps());
    // The new path is announced before the icon, so the host searches the right directory when it
    // looks up the name.
    if (pathChanged)
        emitSignal(itemPath, itemInterface, "NewIconThemePath", {themePath});
    emitSignal(itemPath, itemInterface, "NewIcon");
}

// Makes hosts read the icon again though its properties are the same, which the setters do not do
// for unchanged values.
void LinuxStatusNotifierItem::redrawIcon() {
    emitSignal(itemPath, itemInterface, "NewIcon");
}

void LinuxStatusNotifierItem::setIconImage(const QImage& image) {
    // An equal picture is skipped only while no icon name is in effect; otherwise it still has to
    // take the place of the name.
    if (iconName_.isEmpty() && image == iconImage_)
        return;
    iconName_.clear();
    iconImage_ = image;
    // Converted once here, so hosts can read the property repeatedly without the pixels being
    // converted again.
    iconPixmaps_ = QVariant::fromValue(pixmapsOf(image));
    emitSignal(itemPath, itemInterface, "NewIcon");
}

void LinuxStatusNotifierItem::setToolTip(const QString& title) {
    if (title == toolTip_)
        return;
    toolTip_ = title;
    emitSignal(itemPath, itemInterface, "NewToolTip");
}

// Replaces the whole tree, which makes pointers from an earlier findEntry() invalid. Entries are
// not compared with the old ones, so even an identical menu gets a new revision.
void LinuxStatusNotifierItem::setMenu(std::vector<MenuEntry> entries) {
    root_.children = std::move(entries);
    ++revision_;
    // The 0 names the root as the changed parent, so hosts fetch the whole layout again.
    emitSignal(menuPath, menuInterface, "LayoutUpdated", {revision_, 0});
}

// Searches the tree with a stack of its own instead of recursion and returns null for an unknown
// id. If two entries share an id, the first one met is returned, so ids should be unique. The
// pointer leads into root_ and holds until the next setMenu().
const LinuxStatusNotifierItem::MenuEntry* LinuxStatusNotifierItem::findEntry(int id) const {
    if (id == 0)
        return &root_;
    std::vector<const MenuEntry*> pending{&root_};
    while (!pending.empty()) {
        const MenuEntry* entry = pending.back();
        pending.pop_back();
        for (const MenuEntry& child : entry->children) {
            if (child.id == id)
                return &child;
            pending.push_back(&child);
        }
    }
    return nullptr;
}

} // namespace corvella::host
