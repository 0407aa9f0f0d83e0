/*
 * Turns an already parsed key file into an Entry, or into none when the file is not of the kind
 * asked for. Both readers check the group first, take label, path and scope from the caller's
 * arguments, and hand the command, split by LaunchCommand, to a shared helper. The unit name check
 * stands apart: neither reader calls it, so a returned label has not been tested by it.
 */
#include "CorvellaCore/Cleanup/SessionItems.h"

#include "CorvellaCore/Cleanup/LaunchCommand.h"

namespace corvella::SessionItems {
namespace {

std::string fileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Leaves the item untouched when there are no arguments, so a command that yields none still gives
// an entry, just without a program taken from it.
void takeCommand(Entry& entry, const std::optional<std::vector<std::string>>& arguments) {
    if (!arguments || arguments->empty())
        return;
    entry.item.programPath = arguments->front();
    if (auto id = LaunchCommand::flatpakApplication(*arguments))
        entry.item.associatedBundleIDs = {std::move(*id)};
}

} // namespace

bool isValidUnitName(std::string_view name) {
    if (name.empty() || name.size() > 255)
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                        c == '-' || c == '_' || c == '.' || c == '\\' || c == '@';
        if (!ok)
            return false;
    }
    // Needs text on both sides of the last dot: "a.service" passes, while ".service" and "a."
    // fail.
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < name.size();
}

std::optional<Entry> unit(const KeyFile& file, const std::string& path, LaunchItem::Scope scope) {
    const auto name = fileName(path);
    if (!name.ends_with(".service") || name.find("@.") != std::string::npos || !file.hasGroup("Service"))
        return std::nullopt;
    const auto starts = file.values("Service", "ExecStart");
    if (starts.empty())
        return std::nullopt;
    Entry entry;
    entry.item.label = name;
    entry.item.plistPath = path;
    entry.item.scope = scope;
    // Only the first ExecStart counts when a unit lists several.
    takeCommand(entry, LaunchCommand::unitExecArguments(starts.front()));
    if (auto description = file.value("Unit", "Description"); description && !description->empty())
        entry.name = std::move(description);
    // An Install group without entries does not make the unit installable.
    for (const auto& group : file.groups)
        if (group.name == "Install" && !group.entries.empty())
            entry.isInstallable = true;
    return entry;
}

std::optional<Entry> autostartEntry(const KeyFile& file, const std::string& path, LaunchItem::Scope scope) {
    constexpr std::string_view group = "Desktop Entry";
    if (!file.hasGroup(group))
        return std::nullopt;
    // A missing Type is accepted; only a Type that is present and different rules the file out.
    if (const auto type = file.value(group, "Type"); type && *type != "Application")
        return std::nullopt;
    Entry entry;
    entry.item.label = fileName(path);
    entry.item.plistPath = path;
    entry.item.scope = scope;
    if (const auto exec = file.value(group, "Exec"))
        takeCommand(entry, LaunchCommand::desktopExecArguments(*exec));
    if (auto name = file.value(group, "Name"); name && !name->empty())
        entry.name = std::move(name);
    // An absent key equals neither text, so it does not hide the entry. The match is exact: "True"
    // does not hide it either.
    entry.isHidden = file.value(group, "Hidden") == "true" || file.value(group, "X-GNOME-Autostart-enabled") == "false";
    return entry;
}

} // namespace corvella::SessionItems
