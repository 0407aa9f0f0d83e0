/*
 * Stores the program's settings as one JSON file through QSettings, with a custom format whose
 * reader and writer are here. Values pass through toVariant on the way in and fromVariant on the
 * way out, and the two are not exact opposites, since JSON does not keep every type apart. Before
 * each change makePrivate sees to the rights of the folder and file, and the change is then synced
 * at once.
 */
#include "Host/Linux/Files/LinuxUserDefaults.h"

#include "Host/PrivateFiles.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace corvella::host {

namespace {

bool readJson(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray bytes = device.readAll();
    // An empty or blank file is a valid, empty set of settings; without this check the parser
    // would reject it.
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Anything but an object at the top fails the read, which QSettings reports as a format error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

// Keys are written flat: a setting named "a/b" becomes one member of that name, not an object
// within another.
bool writeJson(QIODevice& device, const QSettings::SettingsMap& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat() {
    // Static, so the format is registered once; each registration takes up one of the few custom
    // formats Qt allows.
    static const QSettings::Format format = QSettings::registerFormat("json", readJson, writeJson);
    return format;
}

QVariant toVariant(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return QVariant(v);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QVariant(static_cast<qlonglong>(v));
            else if constexpr (std::is_same_v<T, double>)
                return QVariant(v);
            else if constexpr (std::is_same_v<T, std::string>)
                return QVariant(QString::fromStdString(v));
            else {
                // The remaining alternative is the list of strings. A new type added to
                // DefaultsValue would land here, so it needs a branch of its own above.
                QStringList list;
                for (const auto& item : v)
                    list.append(QString::fromStdString(item));
                return QVariant(list);
            }
        },
        value);
}

// Returns no value for a type that DefaultsValue cannot hold, such as a JSON null or a nested
// object.
std::optional<DefaultsValue> fromVariant(const QVariant& variant) {
    switch (variant.typeId()) {
    case QMetaType::Bool:
        return DefaultsValue(variant.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return DefaultsValue(static_cast<std::int64_t>(variant.toLongLong()));
    case QMetaType::Double: {
        // JSON keeps one number type: a whole number within the exact range reads as an integer.
        const double number = variant.toDouble();
        // So a double set as 3.0 comes back as the integer 3, while 2.5 stays a double; callers
        // that want a double must accept both. The finite and range tests come before the cast,
        // which would be undefined for a number too large.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) <= 9007199254740992.0)
            return DefaultsValue(static_cast<std::int64_t>(number));
        return DefaultsValue(number);
    }
    case QMetaType::QString:
        return DefaultsValue(variant.toString().toStdString());
    case QMetaType::QStringList:
    // A list is a QStringList while it is still as set, and a QVariantList once read from JSON, so
    // both are taken.
    case QMetaType::QVariantList: {
        std::vector<std::string> list;
        for (const QVariant& item : variant.toList()) {
            // One item that is not a string voids the whole list: ["a", 1] gives no value, not a
            // shortened list. An empty list stays a value.
            if (item.typeId() != QMetaType::QString)
                return std::nullopt;
            list.push_back(item.toString().toStdString());
        }
        return DefaultsValue(std::move(list));
    }
    default:
        return std::nullopt;
    }
}

} // namespace

LinuxUserDefaults::LinuxUserDefaults()
    : settings_(std::make_unique<QSettings>(jsonFormat(), QSettings::UserScope, "morvantelsie", "corvella")) {
    // Opening the settings does not ask for a missing file or folder to be made; that waits for
    // the first change.
    makePrivate(/*create=*/false);
}

LinuxUserDefaults::LinuxUserDefaults(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, jsonFormat())) {
    makePrivate(/*create=*/false);
}

void LinuxUserDefaults::makePrivate(bool create) const {
    // The file is rewritten by replacing it with a new one that keeps the old one's rights, so a
    // file that is the user's alone before the first write stays so.
    const std::filesystem::path file = settings_->fileName().toStdString();
    std::error_code error;
    // Without create, a folder that does not exist is passed over.
    if (create || std::filesystem::exists(file.parent_path(), error))
        (void)PrivateFiles::makeFolder(file.parent_path());
    (void)PrivateFiles::makeFile(file, create);
}

LinuxUserDefaults::~LinuxUserDefaults() = default;

// No value can mean that the key is absent or that its stored type is not supported; the caller
// cannot tell which.
std::optional<DefaultsValue> LinuxUserDefaults::value(const std::string& key) const {
    const QString qkey = QString::fromStdString(key);
    if (!settings_->contains(qkey))
        return std::nullopt;
    return fromVariant(settings_->value(qkey));
}

void LinuxUserDefaults::set(const std::string& key, const DefaultsValue& value) {
    // Must come before the sync, which writes the file and carries over the rights it finds.
    makePrivate(/*create=*/true);
    settings_->setValue(QString::fromStdString(key), toVariant(value));
    // Writes now and does not wait for the event loop, so the change outlives a crash soon after.
    settings_->sync();
}

void LinuxUserDefaults::remove(const std::string& key) {
    makePrivate(/*create=*/true);
    // QSettings treats a slash as a group separator, so removing "a" also removes "a/b". A key
    // that is not there is no error.
    settings_->remove(QString::fromStdString(key));
    settings_->sync();
}

} // namespace corvella::host
