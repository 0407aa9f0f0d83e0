/*
 * Gathers launch agents and daemons, service units and autostart entries into rows, and switches,
 * unloads or trashes the item behind a row. Loading first matches property lists against the
 * labels the job control tool prints as loaded or disabled, then appends the session's rows, and
 * last stamps each row with the identity of its folder. Trashing needs that stamp to tell whether
 * the folder is still the one listed. Switching goes by the item's scope to the job control tool,
 * the service manager or an autostart file. No result is kept between calls, so rows show a switch
 * only after the next load.
 */
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsService.h"

#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/LaunchItems.h"
#include "Host/ReadableFile.h"

#include <algorithm>
#include <filesystem>

namespace corvella {
namespace {

using Scope = LaunchItem::Scope;

constexpr std::string_view desktopEntryGroup = "Desktop Entry";

// The unit file states in which a unit does not start by itself.
bool isDisabledState(const std::string& state) {
    // Other states count as switched on: a "static" unit, for example, has no switch of its own
    // and is not shown as turned off.
    return state == "disabled" || state == "masked" || state == "masked-runtime";
}

// An autostart entry's name is one file name of the autostart folder.
bool isEntryName(const std::string& name) {
    // The suffix is eight characters long, so the length test refuses a bare ".desktop". The slash
    // test matters because switchAutostart() joins the name to a folder path, and "a/b.desktop"
    // would land in another folder.
    return name.ends_with(".desktop") && name.size() > 8 && name.find('/') == std::string::npos &&
           !name.starts_with(".");
}

} // namespace

// The empty Session has no manager, so load() then returns launch agents and daemons alone, and a
// switch of a unit or an autostart entry is refused.
BackgroundItemsService::BackgroundItemsService(host::FileTree& files, host::AppBundles& bundles,
                                               host::LaunchJobs& jobs, host::Log& log, std::string home,
                                               std::string systemRoot)
    : BackgroundItemsService(files, bundles, jobs, log, std::move(home), std::move(systemRoot), Session()) {}

BackgroundItemsService::BackgroundItemsService(host::FileTree& files, host::AppBundles& bundles,
                                               host::LaunchJobs& jobs, host::Log& log, std::string home,
                                               std::string systemRoot, Session session)
    : files_(files), bundles_(bundles), jobs_(jobs), log_(log), home_(std::move(home)),
      systemRoot_(std::move(systemRoot)), session_(std::move(session)) {}

// For the real user id 501 this gives "gui/501", and serviceTarget() makes
// "gui/501/com.example.agent" of it for the label "com.example.agent".
std::string BackgroundItemsService::userDomain() const { return "gui/" + std::to_string(jobs_.realUserID()); }

std::string BackgroundItemsService::serviceTarget(const LaunchItem& item) const {
    return userDomain() + "/" + item.label;
}

std::vector<std::string> BackgroundItemsService::listed(const std::string& folder) const {
    auto listing = files_.listNames(folder);
    if (listing)
        return std::move(*listing);
    // Most folders of agents are never made; one that cannot be read hides the agents in it.
    if (!host::isAbsent(listing.kind()))
        log_.error(host::LogCategory::cleanup,
                   "listing a folder of background items failed: " + listing.kind().message());
    // Callers cannot tell an empty folder from an absent or unreadable one; they loop over nothing
    // in each case.
    return {};
}

host::LaunchJobs::Run BackgroundItemsService::launchctl(const std::vector<std::string>& arguments) {
    auto run = jobs_.launchctl(arguments);
    if (run)
        return std::move(*run);
    // Only a tool that did not start is worth a line in the log. Other failures reach the callers
    // through the status -1, which setEnabled() takes for a refusal.
    if (run.kind() == host::LaunchJobs::Failure::notStarted)
        log_.error(host::LogCategory::cleanup, "the job control tool did not start: " + run.text());
    // A run that did not end by itself counts as a failed one that printed nothing.
    return {-1, {}};
}

// A file that cannot be read as a property list, or that does not make a launch item, is skipped
// without a line in the log, so one bad file does not cost the rest of the folder.
std::vector<LaunchItem> BackgroundItemsService::items(const std::string& directory, Scope scope) const {
    std::vector<LaunchItem> result;
    for (const auto& name : listed(directory)) {
        if (!name.ends_with(".plist"))
            continue;
        const auto path = directory + "/" + name;
        const auto plist = bundles_.readPropertyList(path);
        if (!plist)
            continue;
        if (auto item = LaunchItem::make(*plist, path, scope))
            result.push_back(std::move(*item));
    }
    return result;
}

// The bundle ids an item declares come before its paths: the first id with an installed
// application decides, and the first path found for it is taken.
std::optional<std::string> BackgroundItemsService::owner(const LaunchItem& item) const {
    for (const auto& id : item.associatedBundleIDs) {
        const auto paths = bundles_.applicationPaths(id);
        if (!paths.empty())
            return paths.front();
    }
    std::vector<std::string> candidates;
    if (item.programPath)
        candidates.push_back(*item.programPath);
    candidates.push_back(item.plistPath);
    // The program is tried before the list's own path, as a list outside any bundle may start a
    // program inside one. The bundle must exist on disk, so an item whose application was deleted
    // gets no owner from its paths.
    for (const auto& candidate : candidates) {
        if (const auto bundle = LaunchItems::appBundle(candidate); bundle && files_.exists(*bundle))
            return bundle;
    }
    return std::nullopt;
}

std::vector<BackgroundItemsService::Row> BackgroundItemsService::load() {
    std::vector<LaunchItem> standalone;
    const auto append = [](std::vector<LaunchItem>& to, std::vector<LaunchItem> more) {
        to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    append(standalone, items(home_ + "/Library/LaunchAgents", Scope::userAgent));
    append(standalone, items(systemRoot_ + "/Library/LaunchAgents", Scope::globalAgent));
    append(standalone, items(systemRoot_ + "/Library/LaunchDaemons", Scope::globalDaemon));

    std::vector<LaunchItem> inApps;
    for (const auto& root : {systemRoot_ + "/Applications", home_ + "/Applications"}) {
        for (const auto& name : listed(root)) {
            if (!name.ends_with(".app"))
                continue;
            const auto base = root + "/" + name + "/Contents/Library";
            append(inApps, items(base + "/LaunchAgents", Scope::appAgent));
            append(inApps, items(base + "/LaunchDaemons", Scope::appDaemon));
        }
    }

    // The four listings are taken once, ahead of the loops, and shared by all items instead of
    // running the tool for each one. A run that failed hands empty text to the parser.
    const auto userLoaded = LaunchItems::loadedServices(launchctl({"print", userDomain()}).output);
    const auto systemLoaded = LaunchItems::loadedServices(launchctl({"print", "system"}).output);
    const auto userDisabled =
        LaunchItems::disabledServices(launchctl({"print-disabled", userDomain()}).output);
    const auto systemDisabled = LaunchItems::disabledServices(launchctl({"print-disabled", "system"}).output);

    std::vector<LaunchItem> candidates = std::move(standalone);
    // A list inside an application counts only when its label is loaded in the matching domain,
    // since shipping the file does not yet register the job. The standalone lists are candidates
    // whether loaded or not.
    for (auto& item : inApps) {
        const auto& loaded = LaunchItem::isDaemon(item.scope) ? systemLoaded : userLoaded;
        if (loaded.contains(item.label))
            candidates.push_back(std::move(item));
    }

    std::vector<Row> rows;
    for (auto& item : candidates) {
        if (LaunchItems::isApple(item.label))
            continue;
        // Daemons are looked up in the system's listings and agents in the user's. The same label
        // can stand in both with different states, so the two must not be mixed.
        const bool daemon = LaunchItem::isDaemon(item.scope);
        const auto& loaded = daemon ? systemLoaded : userLoaded;
        const auto& disabled = daemon ? systemDisabled : userDisabled;
        Row row;
        // A job can be loaded without a process. A number below 1 leaves the process id empty, and
        // with it the memory, so the row reads as not running.
        if (const auto found = loaded.find(item.label); found != loaded.end() && found->second >= 1)
            row.pid = static_cast<std::int32_t>(found->second);
        row.ownerPath = owner(item);
        if (row.ownerPath) {
            // The owner "/Applications/Example.app" gives the name "Example": the four characters
            // cut off are the suffix ".app".
            auto name = std::filesystem::path(*row.ownerPath).filename().string();
            if (name.ends_with(".app"))
                name.resize(name.size() - 4);
            row.ownerName = name;
        }
        if (row.pid)
            row.memoryBytes = jobs_.physicalFootprint(*row.pid);
        // A label the listing does not mention keeps the default, which is not disabled.
        if (const auto found = disabled.find(item.label); found != disabled.end())
            row.isDisabled = found->second;
        // Gone only when the system says nothing is there: a program in a folder this user may not
        // look into is not gone.
        row.isOrphan = LaunchItems::isOrphan(item, [&](const std::string& path) { return !jobs_.isGone(path); });
        // The item is moved into the row last, because the lookups above still read its label and
        // paths.
        row.item = std::move(item);
        rows.push_back(std::move(row));
    }
    auto session = sessionRows();
    rows.insert(rows.end(), std::make_move_iterator(session.begin()), std::make_move_iterator(session.end()));
    // Each row remembers the folder it was found in: its file moves from that folder or not at all.
    std::map<std::string, host::FileTree::FolderIdentity> folders;
    for (auto& row : rows) {
        const auto folder = std::filesystem::path(row.item.plistPath).parent_path().string();
        auto found = folders.find(folder);
        // Each folder is opened at most once per load, however many rows lie in it, so rows of one
        // folder carry the same identity. A folder that could not be opened is remembered as well,
        // with the default identity, and is not tried again for the next row.
        if (found == folders.end()) {
            const auto opened = files_.openFolder(folder, host::FileTree::Reach::item);
            found = folders.emplace(folder, opened ? (*opened)->identity() : host::FileTree::FolderIdentity{})
                        .first;
        }
        row.folder = found->second;
    }
    return rows;
}

Done<BackgroundItemsService::SwitchFailure> BackgroundItemsService::setEnabled(bool enabled,
                                                                              const LaunchItem& item) {
    // Session items leave here, before the label check and the launchctl calls, which apply to
    // launch agents.
    if (item.scope == Scope::userUnit)
        return switchUnit(enabled, item);
    if (item.scope == Scope::userAutostart || item.scope == Scope::globalAutostart)
        return switchAutostart(enabled, item);
    // From here on only the user's own agents pass. serviceTarget() names the user's domain, so
    // global, application and daemon scopes are refused before the tool runs.
    const Failed<SwitchFailure> refused{SwitchFailure::refused, {}};
    if (item.scope != Scope::userAgent || !LaunchItems::isValidLabel(item.label))
        return refused;
    if (enabled) {
        // Enabling comes before bootstrapping, as launchd does not load a service that is still
        // disabled. The lasting switch alone decides the outcome: the status of the bootstrap is
        // ignored, since it also fails for an agent that is already loaded.
        if (launchctl({"enable", serviceTarget(item)}).status != 0)
            return refused;
        launchctl({"bootstrap", userDomain(), item.plistPath});
        return done;
    }
    if (launchctl({"disable", serviceTarget(item)}).status != 0)
        return refused;
    // The agent is already disabled for later logins here. The status is ignored because an agent
    // that was not loaded has nothing to boot out.
    launchctl({"bootout", serviceTarget(item)});
    return done;
}

void BackgroundItemsService::unload(const LaunchItem& item) {
    if (item.scope == Scope::userUnit) {
        // Stopped and no longer wanted anywhere, so no link is left behind that leads to nothing.
        if (session_.manager && SessionItems::isValidUnitName(item.label)) {
            // A unit the manager cannot stop or disable is left as it is.
            (void)session_.manager->stopUnit(item.label);
            (void)session_.manager->disableUnitFiles({item.label});
        }
        return;
    }
    // What is left of the session's items has no job to unload, and a daemon lives in the system's
    // domain, which serviceTarget() does not name. Unlike setEnabled(), this does not ask for the
    // user's own scope.
    if (LaunchItem::isSessionItem(item.scope) || LaunchItem::isDaemon(item.scope) ||
        !LaunchItems::isValidLabel(item.label))
        return;
    launchctl({"bootout", serviceTarget(item)});
}

Done<std::error_code> BackgroundItemsService::moveToTrash(const Row& row) {
    const std::filesystem::path path(row.item.plistPath);
    // Another folder at that path since the listing: what it holds under the same name is not the
    // item shown, and the item itself stays in the session too.
    const auto folder = host::openListedFolder(files_, row.item.plistPath, row.folder);
    if (!folder)
        return folder.failure();
    // Unloading comes after the folder check and before the move, so the job is taken out while
    // its file is still in place. unload() reports nothing, and the move goes ahead whatever came
    // of it. The move works by bare file name in the folder opened above instead of looking up the
    // whole path again.
    unload(row.item);
    return (*folder)->moveToTrash(path.filename().string());
}

std::vector<BackgroundItemsService::Row> BackgroundItemsService::sessionRows() {
    std::vector<Row> rows;
    if (!session_.manager)
        return rows;
    appendUnitRows(rows);
    appendAutostartRows(rows);
    // The index is asked for once and shared by all session rows. Without a callback it is empty,
    // and the rows then get no owner and are titled by their display name or label.
    const AppRemoval::Index apps = session_.installedApps ? session_.installedApps() : AppRemoval::Index{};
    for (auto& row : rows)
        completeSessionRow(row, apps);
    return rows;
}

std::optional<KeyFile> BackgroundItemsService::readKeyFile(const std::string& path, KeyFile::Syntax syntax) const {
    const auto file = host::ReadableFile::open(path);
    if (!file.isOpen() || file.size() > KeyFile::maximumBytes)
        return std::nullopt;
    // The read asks for one byte more than the limit, so a file that grew after the size check
    // shows up as too long instead of being cut off at exactly the limit.
    const auto text = file.read(0, KeyFile::maximumBytes + 1);
    if (!text)
        return std::nullopt;
    return KeyFile::parse(*text, syntax);
}

std::vector<SessionItems::Entry> BackgroundItemsService::sessionEntries(const std::string& folder, Scope scope,
                                                                        const std::string& suffix,
                                                                        KeyFile::Syntax syntax) const {
    std::vector<SessionItems::Entry> entries;
    for (const auto& name : listed(folder)) {
        if (!name.ends_with(suffix) || name.starts_with("."))
            continue;
        const auto path = folder + "/" + name;
        // The link test below is for units alone; an autostart entry behind a symbolic link is
        // read like a plain file.
        const bool unit = syntax == KeyFile::Syntax::unit;
        if (unit && files_.isSymbolicLink(path)) {
            // The system's links are other names of units listed under their own, or masks; the
            // user's may lead to a unit kept elsewhere, unless it is masked.
            if (scope != Scope::userUnit || files_.resolved(path) == std::filesystem::path("/dev/null"))
                continue;
        }
        const auto file = readKeyFile(path, syntax);
        if (!file)
            continue;
        auto entry = unit ? SessionItems::unit(*file, path, scope) : SessionItems::autostartEntry(*file, path, scope);
        // Unit names are handed to the service manager later, so a name it could not take is
        // dropped here. Autostart names are checked by isEntryName() when they are switched.
        if (entry && (!unit || SessionItems::isValidUnitName(name)))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

// A link "default.target.wants/example.service" in one of the folders adds "example.service". Only
// the names are collected, and where a link leads is not looked at. appendUnitRows() falls back on
// this set where the manager gave no state.
std::set<std::string> BackgroundItemsService::linkedUnits(const std::vector<std::string>& folders) const {
    std::set<std::string> linked;
    for (const auto& folder : folders) {
        for (const auto& name : listed(folder)) {
            if (!name.ends_with(".wants") && !name.ends_with(".requires"))
                continue;
            for (const auto& unit : listed(folder + "/" + name))
                linked.insert(unit);
        }
    }
    return linked;
}

void BackgroundItemsService::appendUnitRows(std::vector<Row>& rows) {
    const auto known = session_.manager->unitFiles();
    std::map<std::string, std::string> stateByPath;
    std::map<std::string, std::string> stateByName;
    if (known) {
        for (const auto& file : *known) {
            stateByPath[file.path] = file.state;
            // The same file name can occur in several folders, and the last one listed wins here.
            // That is why the lookup below tries the path first.
            stateByName[std::filesystem::path(file.path).filename().string()] = file.state;
        }
    }
    // A unit of the user level may be enabled by a link in the user's own folder or in one of the
    // shared ones, so both kinds are searched. The system's units are judged by the links in their
    // own folders.
    std::vector<std::string> userLevelFolders{session_.configHome + "/systemd/user"};
    userLevelFolders.insert(userLevelFolders.end(), session_.userUnitFolders.begin(), session_.userUnitFolders.end());
    const auto userLinked = linkedUnits(userLevelFolders);
    const auto systemLinked = linkedUnits(session_.systemUnitFolders);

    // A unit of the user's hides the system's of the same name, as one of /etc hides one of /usr.
    std::set<std::string> seen;
    const auto add = [&](const std::string& folder, Scope scope) {
        for (auto& entry : sessionEntries(folder, scope, ".service", KeyFile::Syntax::unit)) {
            // The order of the add() calls decides which unit of a name is shown. The label is
            // noted before the [Install] test, so a unit skipped there still hides one of the same
            // name in a later folder.
            if (!seen.insert(entry.item.label).second)
                continue;
            // The system's units without an [Install] section are parts of the system that others pull in.
            if (scope != Scope::userUnit && !entry.isInstallable)
                continue;
            Row row;
            row.displayName = entry.name;
            // Units given to every user are listed but not switchable, which agrees with
            // setEnabled(): it passes only the user's own units to the manager.
            row.isSwitchable = scope == Scope::userUnit && entry.isInstallable;
            const bool systemLevel = scope == Scope::systemUnit;
            // The user's manager knows nothing of the system's units.
            row.isStateKnown = known.has_value() && !systemLevel;
            std::optional<std::string> state;
            // The path names exactly this file. The name is the fallback for a unit the manager
            // reports under another path.
            if (!systemLevel) {
                if (const auto found = stateByPath.find(entry.item.plistPath); found != stateByPath.end())
                    state = found->second;
                else if (const auto named = stateByName.find(entry.item.label); named != stateByName.end())
                    state = named->second;
            }
            // Without a reported state the links decide: an installable unit that no ".wants" or
            // ".requires" folder names counts as turned off. One that is not installable does not,
            // since it can only be started by hand or pulled in by something else.
            if (state)
                row.isDisabled = isDisabledState(*state);
            else
                row.isDisabled = entry.isInstallable && !(systemLevel ? systemLinked : userLinked).contains(entry.item.label);
            if (row.isStateKnown) {
                // The manager may still hold a process id for a unit that has ended, so the active
                // state is asked first. A unit that is active without a main process gets no
                // process id.
                if (const auto unit = session_.manager->loadedUnit(entry.item.label);
                    unit && unit->activeState != "inactive" && unit->activeState != "failed" && unit->mainPID)
                    row.pid = unit->mainPID;
            }
            if (row.pid)
                row.memoryBytes = jobs_.physicalFootprint(*row.pid);
            row.item = std::move(entry.item);
            rows.push_back(std::move(row));
        }
    };
    add(session_.configHome + "/systemd/user", Scope::userUnit);
    for (const auto& folder : session_.userUnitFolders)
        add(folder, Scope::globalUserUnit);
    // The system's units are run by another manager, so a user unit of the same name does not hide
    // them. Without this reset they would be missing from the list.
    seen.clear();
    for (const auto& folder : session_.systemUnitFolders)
        add(folder, Scope::systemUnit);
}

void BackgroundItemsService::appendAutostartRows(std::vector<Row>& rows) {
    const auto userEntries =
        sessionEntries(session_.configHome + "/autostart", Scope::userAutostart, ".desktop", KeyFile::Syntax::desktopEntry);
    std::vector<SessionItems::Entry> systemEntries;
    std::set<std::string> systemNames;
    for (const auto& folder : session_.autostartFolders) {
        for (auto& entry :
             sessionEntries(folder, Scope::globalAutostart, ".desktop", KeyFile::Syntax::desktopEntry)) {
            // The folders come in order of importance, so the first entry of a name is kept and
            // later ones are dropped.
            if (systemNames.insert(entry.item.label).second)
                systemEntries.push_back(std::move(entry));
        }
    }
    const auto rowOf = [](const SessionItems::Entry& entry, bool disabled) {
        Row row;
        row.item = entry.item;
        row.displayName = entry.name;
        row.isDisabled = disabled;
        row.isSwitchable = true;
        return row;
    };
    std::map<std::string, const SessionItems::Entry*> hiddenBy; // system entries the user's copy switches off
    std::set<std::string> overridden;
    for (const auto& entry : userEntries) {
        // Take "a.desktop" in both places. If the user's copy is hidden, the list shows one row,
        // the system's entry, as turned off. If the copy is not hidden, it replaces the system's
        // entry and only the user's row is shown.
        if (systemNames.contains(entry.item.label)) {
            overridden.insert(entry.item.label);
            // A hidden copy only switches the system's entry off for this user.
            if (entry.isHidden) {
                hiddenBy[entry.item.label] = &entry;
                continue;
            }
        }
        // A hidden entry with no system counterpart is still listed, as turned off, so that it can
        // be switched on again.
        rows.push_back(rowOf(entry, entry.isHidden));
    }
    // A switched-off row carries the system's item and not the user's copy. Its scope then leads
    // switchAutostart() to remove the copy when the entry is switched on.
    for (const auto& entry : systemEntries) {
        if (hiddenBy.contains(entry.item.label))
            rows.push_back(rowOf(entry, true));
        else if (!overridden.contains(entry.item.label))
            rows.push_back(rowOf(entry, entry.isHidden));
    }
}

void BackgroundItemsService::completeSessionRow(Row& row, const AppRemoval::Index& apps) const {
    auto& item = row.item;
    const bool autostart = item.scope == Scope::userAutostart || item.scope == Scope::globalAutostart;
    // A program named without a folder is the first of that name on the search path.
    if (item.programPath && !item.programPath->empty() && item.programPath->find('/') == std::string::npos) {
        // With "/usr/local/bin" and "/usr/bin" as folders and "example" present only in the
        // second, the path becomes "/usr/bin/example". Relative folders are passed over, as their
        // meaning depends on the current folder. When nothing is found the bare name stays, and an
        // autostart row then has no known state.
        for (const auto& folder : session_.programFolders) {
            const auto candidate = folder + "/" + *item.programPath;
            if (folder.starts_with("/") && !jobs_.isGone(candidate)) {
                item.programPath = candidate;
                break;
            }
        }
    }
    // On a session item the first associated id is taken as the Flatpak application's id, and its
    // presence chooses the branch below.
    const std::optional<std::string> flatpak =
        item.associatedBundleIDs.empty() ? std::nullopt : std::optional<std::string>(item.associatedBundleIDs.front());
    if (flatpak) {
        // `flatpak run` is there whether or not the application is: the program is the application.
        item.programPath = "flatpak run " + *flatpak;
        // The application is gone only when every installation lacks it. all_of is true for an
        // empty list, so without the first test each Flatpak row would count as orphaned when no
        // installation is known.
        row.isOrphan = !session_.flatpakInstallations.empty() &&
                       std::all_of(session_.flatpakInstallations.begin(), session_.flatpakInstallations.end(),
                                   [&](const std::string& installation) {
                                       return jobs_.isGone(installation + "/app/" + *flatpak);
                                   });
        if (autostart)
            row.isStateKnown = false; // its processes run under the sandbox's own program
    } else {
        row.isOrphan = LaunchItems::isOrphan(item, [&](const std::string& path) { return !jobs_.isGone(path); });
        if (autostart) {
            // The process is looked for by its full path, so a bare name leaves the state unknown.
            // Units are left out here because appendUnitRows() already has their process from the
            // manager.
            row.isStateKnown = item.programPath && item.programPath->starts_with("/");
            if (row.isStateKnown && !row.isOrphan)
                row.pid = jobs_.processRunning(*item.programPath);
            if (row.pid)
                row.memoryBytes = jobs_.physicalFootprint(*row.pid);
        }
    }
    const auto wantedID = flatpak ? CleanupText::lowerCased(*flatpak) : std::string();
    for (const auto& [path, app] : apps) {
        const bool byID = flatpak && CleanupText::lowerCased(app.bundleID) == wantedID;
        // The added slash keeps an application at "/opt/foo" from claiming "/opt/foobar/run",
        // while "/opt/foo/run" still matches. A Flatpak row is compared by id alone, as its
        // program path is no file path.
        const bool byProgram = !flatpak && item.programPath &&
                               (*item.programPath == path || item.programPath->starts_with(path + "/"));
        if (byID || byProgram) {
            row.ownerPath = path;
            row.ownerName = app.name;
            return;
        }
    }
}

Done<BackgroundItemsService::SwitchFailure> BackgroundItemsService::switchUnit(bool enabled,
                                                                              const LaunchItem& item) {
    if (!session_.manager || !SessionItems::isValidUnitName(item.label))
        return Failed<SwitchFailure>{SwitchFailure::refused, {}};
    // A manager that is not running gets a failure of its own, so the caller can tell it from a
    // refusal. Only the refusal carries the manager's text.
    const auto outcomeOf = [](const host::ServiceManager::Answer& answer) {
        if (answer.kind() == host::ServiceManager::Failure::notRunning)
            return Failed<SwitchFailure>{SwitchFailure::noServiceManager, {}};
        return Failed<SwitchFailure>{SwitchFailure::refused, answer.text()};
    };
    const auto first = enabled ? session_.manager->enableUnitFiles({item.label})
                               : session_.manager->disableUnitFiles({item.label});
    if (!first)
        return outcomeOf(first);
    // The unit is switched for the next logins; it is started or stopped now as well, and a
    // failure there is the log's, as the switch itself holds.
    (void)session_.manager->reload();
    // The start or stop follows the reload, so that the manager works from the unit files as they
    // are after the switch.
    const auto now = enabled ? session_.manager->startUnit(item.label) : session_.manager->stopUnit(item.label);
    if (!now)
        log_.error(host::LogCategory::cleanup, (enabled ? "starting " : "stopping ") + item.label + ": " + now.text());
    return done;
}

Done<BackgroundItemsService::SwitchFailure> BackgroundItemsService::switchAutostart(bool enabled,
                                                                                   const LaunchItem& item) {
    const Failed<SwitchFailure> refused{SwitchFailure::refused, {}};
    // An empty configuration folder would make the path below start at "/autostart", so it is
    // refused before any path is built.
    if (!session_.fileOperations || session_.configHome.empty() || !isEntryName(item.label))
        return refused;
    auto& operations = *session_.fileOperations;
    const std::string userCopy = session_.configHome + "/autostart/" + item.label;
    const auto readText = [](const std::string& path) -> std::optional<std::string> {
        const auto file = host::ReadableFile::open(path);
        if (!file.isOpen() || file.size() > KeyFile::maximumBytes)
            return std::nullopt;
        return file.read(0, KeyFile::maximumBytes + 1);
    };
    // Each write and the removal below go to the user's copy; the file at the item's own path is
    // only read. This is how a system entry is switched without touching it.
    const auto write = [&](const std::string& text) -> Done<SwitchFailure> {
        if (operations.replaceFile(userCopy, text))
            return done;
        log_.error(host::LogCategory::cleanup, "could not write the autostart entry " + userCopy);
        return refused;
    };
    // The whole text is taken as the starting point, so a copy keeps the name, the command and the
    // other keys of the entry, with only the switching keys changed.
    const auto source = readText(item.plistPath);
    if (!source)
        return refused;
    // Both keys are taken out, because either one can hold the entry back: "Hidden" for desktops
    // in general, the other one for GNOME.
    const auto switchedOn = [](const std::string& text) {
        return KeyFile::withValue(KeyFile::withValue(text, desktopEntryGroup, "Hidden", std::nullopt),
                                  desktopEntryGroup, "X-GNOME-Autostart-enabled", std::nullopt);
    };
    if (item.scope == Scope::userAutostart) {
        return write(enabled ? switchedOn(*source)
                             : KeyFile::withValue(*source, desktopEntryGroup, "Hidden", std::string_view("true")));
    }
    // The system's entry: switched off for this user by a copy that hides it, on again without one.
    if (!enabled)
        return write(KeyFile::withValue(*source, desktopEntryGroup, "Hidden", std::string_view("true")));
    // With the user's copy gone, the system's entry shows through again. A failed removal ends
    // here with its reason, since the copy would go on hiding the entry.
    if (const auto removed = operations.remove(userCopy); !removed) {
        const std::string why = removed.kind().message();
        log_.error(host::LogCategory::cleanup,
                   "could not remove the autostart entry " + userCopy + ": " + why);
        return Failed<SwitchFailure>{SwitchFailure::refused, why};
    }
    // An entry the system itself ships switched off needs a copy that switches it on.
    const auto file = KeyFile::parse(*source, KeyFile::Syntax::desktopEntry);
    // The text was read from the system's file before the removal, so it tells how that entry
    // stands by itself. Text that does not parse counts as not hidden, and no copy is written.
    const auto entry = file ? SessionItems::autostartEntry(*file, item.plistPath, item.scope) : std::nullopt;
    if (entry && entry->isHidden)
        return write(switchedOn(*source));
    return done;
}

} // namespace corvella
