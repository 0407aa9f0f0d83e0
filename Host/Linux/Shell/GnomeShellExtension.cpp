/*
 * Decides whether the shell extension is needed, already answering, or has to be written and
 * enabled, and does the latter. prepare() holds the whole decision and reaches the desktop through
 * the values and functions of a Desktop, which currentDesktop() fills from the session bus, the
 * gsettings tool and /proc. The remaining static functions are the text work in between: choosing
 * a build by version, reading and writing the settings list, and checking or extending the
 * metadata. GnomeShellExtensionSetup runs prepare() once and keeps its answer.
 */
#include "Host/Linux/Shell/GnomeShellExtension.h"

#include "Host/CommandRunner.h"
#include "Host/Linux/Files/LinuxPaths.h"
#include "Host/Linux/GnomeDesktop.h"
#include "Host/Linux/Shell/GnomeShellWindowTools.h"
#include "Host/Linux/X11/LinuxX11Session.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace corvella::host {

namespace fs = std::filesystem;

namespace {

constexpr const char* gsettingsTool = "/usr/bin/gsettings";
constexpr const char* extensionFiles[] = {"extension.js", "metadata.json"};

const char* folderOf(GnomeShellExtension::Build build) {
    return build == GnomeShellExtension::Build::legacy ? "legacy" : "modules";
}

// Absent when the file cannot be opened, so that prepare() finds a missing file different from the
// content it wants and writes it.
std::optional<std::string> contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Written beside and renamed over, so that the shell never reads half a file.
bool writeFile(const fs::path& path, const std::string& content) {
    const fs::path temporary = path.string() + ".new";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!(out << content) || !out.flush())
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

} // namespace

std::string GnomeShellExtension::uuid() {
    return CORVELLA_SHELL_EXTENSION_UUID;
}

// Reads the leading digits alone: "43.9" gives 43 and the legacy build, "45.1" the modules build,
// "3.38" gives 3 and none. Stopping at four digits keeps the number from overflowing on odd input.
std::optional<GnomeShellExtension::Build> GnomeShellExtension::buildFor(std::string_view shellVersion) {
    int major = 0;
    std::size_t digits = 0;
    while (digits < shellVersion.size() && shellVersion[digits] >= '0' && shellVersion[digits] <= '9' &&
           digits < 4)
        major = major * 10 + (shellVersion[digits++] - '0');
    if (digits == 0 || major < 43)
        return std::nullopt;
    return major < 45 ? Build::legacy : Build::modules;
}

// All files or none: one that cannot be opened empties the list, which prepare() reports as files
// missing from the program.
std::vector<std::pair<std::string, std::string>> GnomeShellExtension::builtInFiles(Build build) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* name : extensionFiles) {
        QFile file(
            QStringLiteral(":/gnome-shell-extension/%1/%2/%3")
                .arg(QLatin1String(folderOf(build)), QString::fromStdString(uuid()), QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        files.emplace_back(name, file.readAll().toStdString());
    }
    return files;
}

// Takes the brackets off and then reads quoted items separated by commas, in either quote style.
// Anything else makes the whole text absent rather than a shortened list, because prepare() writes
// the list back with one entry added.
std::optional<std::vector<std::string>> GnomeShellExtension::parseStringList(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    // An empty list is printed with its type in front, as "@as []", since the brackets alone do
    // not tell the element type.
    if (text.starts_with("@as "))
        text.remove_prefix(4);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::vector<std::string> list;
    std::size_t at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && text[at] == ' ')
            ++at;
    };
    skipSpaces();
    while (at < text.size()) {
        const char quote = text[at];
        if (quote != '\'' && quote != '"')
            return std::nullopt;
        std::string item;
        ++at;
        while (at < text.size() && text[at] != quote) {
            // The backslash is dropped and the character behind it kept as it stands, so an
            // escaped quote does not end the item.
            if (text[at] == '\\' && at + 1 < text.size())
                ++at;
            item += text[at++];
        }
        // The text ended inside an item, without its closing quote.
        if (at >= text.size())
            return std::nullopt;
        ++at;
        list.push_back(std::move(item));
        skipSpaces();
        if (at < text.size()) {
            if (text[at] != ',')
                return std::nullopt;
            ++at;
            skipSpaces();
        }
    }
    return list;
}

// The counterpart of parseStringList: the items a and it's become ['a', 'it\'s'], and an empty
// list becomes [].
std::string GnomeShellExtension::formatStringList(const std::vector<std::string>& list) {
    std::string text = "[";
    for (const std::string& item : list) {
        // A length above 1 means that an item already follows the opening bracket.
        if (text.size() > 1)
            text += ", ";
        text += '\'';
        for (const char c : item) {
            if (c == '\'' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '\'';
    }
    return text + "]";
}

std::optional<std::string> GnomeShellExtension::metadataServing(std::string_view metadata,
                                                                const fs::path& program) {
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(metadata.data(), static_cast<qsizetype>(metadata.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QJsonObject object = document.object();
    // Replaces the key if it is there and leaves the others. QJsonObject keeps its keys sorted, so
    // the same metadata and program give the same text each time, and prepare() can compare it
    // with the copy on disk.
    object.insert(QStringLiteral("corvella-program"), QString::fromStdString(program.string()));
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

// Metadata that does not parse gives an empty object, thus no versions and false.
bool GnomeShellExtension::fitsShell(std::string_view metadata, std::string_view shellVersion) {
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(metadata.data(), static_cast<qsizetype>(metadata.size())));
    const std::string_view major = shellVersion.substr(0, shellVersion.find('.'));
    // The minor is all that follows the first dot: "48.7" gives "7" and "3.38.1" gives "38.1", of
    // which the comparison below uses "38".
    const std::string_view minor =
        major.size() < shellVersion.size() ? shellVersion.substr(major.size() + 1) : std::string_view();
    if (major.empty())
        return false;
    // The shell takes an entry that is its major version ("48"), or its major and minor ("3.38").
    for (const QJsonValue& entry : document.object().value(QStringLiteral("shell-version")).toArray()) {
        // An entry that is no string becomes empty text here and cannot match, as the major is not
        // empty.
        const std::string named = entry.toString().toStdString();
        const std::string_view namedMajor = std::string_view(named).substr(0, named.find('.'));
        if (namedMajor != major)
            continue;
        // With shell 48.7 the entries "48" and "48.7" fit, while "48.2" does not.
        if (namedMajor.size() == named.size() ||
            std::string_view(named).substr(namedMajor.size() + 1) == minor.substr(0, minor.find('.')))
            return true;
    }
    return false;
}

// Goes from the cheapest answer to the costliest: no need, already running, shell unsuitable, then
// the files, then the setting. The files come before the setting, so the uuid is not enabled when
// no usable copy could be put in place. Each failure is logged and ends in `unavailable`; a
// repeated run finds the same files and the uuid listed, and changes nothing.
GnomeShellExtension::State GnomeShellExtension::prepare(const Desktop& desktop,
                                                        const std::function<void(const std::string&)>& log) {
    if (!desktop.gnomeWayland)
        return State::notNeeded;
    // An extension that answers settles it before its version, files or settings are looked at.
    if (desktop.answers())
        return State::running;
    const std::string version = desktop.shellVersion();
    const std::optional<Build> build = buildFor(version);
    if (!build) {
        log(version.empty() ? "window tools: GNOME Shell does not answer; its extension is not set up"
                            : "window tools: GNOME Shell " + version + " is older than the extension needs");
        return State::unavailable;
    }
    const std::optional<int> shellState = desktop.shellState();
    if (shellState && *shellState == 3) {
        log("window tools: GNOME Shell " + version + " reports the extension failed");
        return State::unavailable;
    }
    // The shell found the extension at its start and holds it out of date: the copy it loaded (an
    // installed one, or a user copy an earlier start wrote under an older shell) is for another
    // version.
    const bool shellHoldsOutOfDate = shellState && *shellState == 4;

    const std::string name = uuid();
    std::optional<fs::path> systemCopy;
    // Starts at 1 because entry 0 is the user's own folder; the first system folder with metadata
    // wins.
    for (std::size_t index = 1; index < desktop.dataFolders.size() && !systemCopy; ++index) {
        const fs::path folder = desktop.dataFolders[index] / "gnome-shell/extensions" / name;
        std::error_code error;
        if (fs::exists(folder / "metadata.json", error))
            systemCopy = folder;
    }
    // Unreadable metadata counts as not fitting. A copy the shell holds out of date is passed over
    // even if the metadata now on disk would fit, as the shell's verdict is on what it loaded.
    const bool systemCopyFits = systemCopy && !shellHoldsOutOfDate &&
                                fitsShell(contentOf(*systemCopy / "metadata.json").value_or(""), version);
    bool replacedOutOfDate = false;
    if (!systemCopyFits) {
        if (desktop.dataFolders.empty()) {
            log("window tools: no data folder for GNOME Shell's extensions");
            return State::unavailable;
        }
        if (desktop.program.empty()) {
            log("window tools: the program's own path cannot be read; the extension is not set up");
            return State::unavailable;
        }
        const fs::path folder = desktop.dataFolders.front() / "gnome-shell/extensions" / name;
        auto files = desktop.files(*build);
        bool buildFits = false;
        for (auto& [file, content] : files) {
            if (file != "metadata.json")
                continue;
            // Judged on the built-in metadata, before `content`, a reference into `files`, is
            // replaced by the text that names the program.
            buildFits = fitsShell(content, version);
            const std::optional<std::string> serving = metadataServing(content, desktop.program);
            // Clearing the list invalidates the loop's references and iterators, so the break
            // below must follow directly. The empty list is then reported like missing files.
            if (!serving)
                files.clear();
            else
                content = *serving;
            break;
        }
        if (files.empty()) {
            log("window tools: the extension's files are missing from the program");
            return State::unavailable;
        }
        if (shellHoldsOutOfDate && !buildFits) {
            log("window tools: GNOME Shell " + version +
                " reports the extension out of date, and no build this program carries is for it");
            return State::unavailable;
        }
        std::error_code error;
        // A failure here is looked at when a file has to be written; if the files already match,
        // it does not matter.
        fs::create_directories(folder, error);
        for (const auto& [file, content] : files) {
            // Skipping equal content avoids a write and a log line at each start.
            if (contentOf(folder / file) == content)
                continue;
            if (error || !writeFile(folder / file, content)) {
                log("window tools: the extension cannot be written into " + folder.string());
                return State::unavailable;
            }
            log("window tools: wrote " + (folder / file).string());
        }
        if (systemCopy || shellHoldsOutOfDate) {
            replacedOutOfDate = true;
            log("window tools: the extension " +
                (systemCopy ? "installed in " + systemCopy->string() : std::string("GNOME Shell loaded")) +
                " is out of date for GNOME Shell " + version + "; the build it loads is in " + folder.string() +
                " and works from the next login");
        }
    }

    // An unreadable list must stay apart from an empty one: taken as empty, it would be written
    // back with this uuid alone and switch off the user's other extensions.
    const std::optional<std::vector<std::string>> enabled = desktop.enabledExtensions();
    if (!enabled) {
        log("window tools: GNOME Shell's enabled extensions cannot be read");
        return State::unavailable;
    }
    if (std::find(enabled->begin(), enabled->end(), name) == enabled->end()) {
        // The setting is replaced as a whole, so the existing entries are written back along with
        // the new one.
        std::vector<std::string> list = *enabled;
        list.push_back(name);
        if (!desktop.setEnabledExtensions(list)) {
            log("window tools: GNOME Shell's enabled extensions cannot be written");
            return State::unavailable;
        }
        log("window tools: enabled the extension; it loads at the next login");
        // An extension the shell found at its start, and can load, is enabled at once.
        if (shellState && !replacedOutOfDate) {
            // Waits on the calling thread for up to 20 pauses of 50 ms, about one second plus the
            // time of the bus queries, for the extension to appear.
            for (int look = 0; look < 20; ++look) {
                if (desktop.answers())
                    return State::running;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    // Also the result when files and setting were in place already but the extension does not
    // answer.
    return State::waitsForLogin;
}

// The session type, data folders and program path are read now; the functions ask the shell or run
// the tool each time they are called. The gsettings functions hold `runner` by reference, so it
// must outlive the returned Desktop.
GnomeShellExtension::Desktop GnomeShellExtension::currentDesktop(CommandRunner& runner) {
    Desktop desktop;
    desktop.gnomeWayland = isWaylandSession() && desktopNamesGnome(std::getenv("XDG_CURRENT_DESKTOP"));
    const auto shell = [](const QString& interface, const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"), interface, method);
        call.setArguments(arguments);
        // Blocks for at most 2000 ms. A timeout or an error comes back as a message of another
        // type than ReplyMessage, which the callers below turn into empty or absent.
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    };
    desktop.shellVersion = [shell] {
        const QDBusMessage reply =
            shell(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                  {QStringLiteral("org.gnome.Shell"), QStringLiteral("ShellVersion")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::string();
        // Properties.Get wraps the value in a variant, which has to be unwrapped before the string
        // can be read.
        return reply.arguments().first().value<QDBusVariant>().variant().toString().toStdString();
    };
    desktop.answers = [] {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        // The connection is checked first, so that the bus is asked for the name just when there
        // is one.
        return bus.isConnected() &&
               bus.interface()
                   ->isServiceRegistered(QString::fromLatin1(GnomeShellWindowTools::serviceName))
                   .value();
    };
    desktop.shellState = [shell]() -> std::optional<int> {
        const QDBusMessage reply =
            shell(QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"),
                  {QString::fromStdString(uuid())});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        const QVariantMap info = qdbus_cast<QVariantMap>(reply.arguments().first());
        if (info.isEmpty() || !info.contains(QStringLiteral("state")))
            return std::nullopt;
        return int(info.value(QStringLiteral("state")).toDouble());
    };
    desktop.dataFolders = xdgDataFolders();
    // A program replaced on disk while it runs reads " (deleted)" behind its path; the path is still
    // where the program is.
    std::error_code error;
    // A failed read leaves the path empty, which prepare() refuses once it has to write the user's
    // copy.
    std::string program = fs::read_symlink("/proc/self/exe", error).string();
    if (constexpr std::string_view deleted = " (deleted)"; program.ends_with(deleted))
        program.resize(program.size() - deleted.size());
    desktop.program = program;
    desktop.enabledExtensions = [&runner]() -> std::optional<std::vector<std::string>> {
        const auto output = runner.run({.executable = gsettingsTool,
                                        .arguments = {"get", "org.gnome.shell", "enabled-extensions"},
                                        .timeoutSeconds = 10,
                                        .environment = {},
                                        .outputLimit = 1 << 16});
        if (!output)
            return std::nullopt;
        // A failed run and a text that is no list both end as absent, so prepare() stops before it
        // writes the setting.
        return parseStringList(*output);
    };
    desktop.setEnabledExtensions = [&runner](const std::vector<std::string>& list) {
        // The whole list travels as a single argument, in the same notation that the get above is
        // parsed from.
        return runner
            .run({.executable = gsettingsTool,
                  .arguments = {"set", "org.gnome.shell", "enabled-extensions", formatStringList(list)},
                  .timeoutSeconds = 10,
                  .environment = {},
                  .outputLimit = 1 << 16})
            .has_value();
    };
    desktop.files = builtInFiles;
    return desktop;
}

// The first caller runs prepare(), which may block on the bus and the tool, while callers on other
// threads wait for it. The answer then stays: `waitsForLogin` does not turn into `running` later
// in this process. With the constructor that takes a known state the flag is already spent, so the
// null `runner_` is not dereferenced.
GnomeShellExtension::State GnomeShellExtensionSetup::state() {
    std::call_once(prepared_, [this] {
        state_ = GnomeShellExtension::prepare(GnomeShellExtension::currentDesktop(*runner_), log_);
    });
    return state_;
}

} // namespace corvella::host
