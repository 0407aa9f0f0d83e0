#include "CorvellaApp/Cleanup/Uninstall/AppImageEntryReader.h"

#include "CorvellaCore/Cleanup/AppLeftovers.h"
#include "CorvellaCore/Cleanup/KeyFile.h"
#include "CorvellaCore/Cleanup/PackagedApps.h"

namespace corvella {

AppImageEntryReader::AppImageEntryReader(host::ChildProcesses& processes, host::CommandRunner& commands,
                                         host::Log& log, std::string program, double timeoutSeconds)
    : processes_(&processes), commands_(&commands), log_(&log), program_(std::move(program)),
      timeoutSeconds_(timeoutSeconds) {}

std::optional<std::string> AppImageEntryReader::run(std::vector<std::string> arguments,
                                                    const std::string& path, std::size_t limit) const {
    auto launch = processes_->confined(program_, arguments,
                                       host::Confinement{.readable = {path}, .writable = std::nullopt});
    host::CommandRunner::Command command{program_, std::move(arguments), timeoutSeconds_, {}, limit};
    if (launch) {
        command.executable = launch->executable.string();
        command.arguments = std::move(launch->arguments);
    } else {
        log_->error(host::LogCategory::cleanup,
                    launch.kind() == host::ConfinementRefusal::notPermitted
                        ? "bubblewrap cannot confine 7-Zip here; 7-Zip reads an AppImage unconfined"
                        : "bubblewrap is missing; 7-Zip reads an AppImage unconfined");
    }
    return commands_->run(command);
}

std::optional<std::string> AppImageEntryReader::identifier(const std::string& path) const {
    // A name 7-Zip would print differently, or take for something else, is not handed to it.
    if (!processes_ || !commands_ || !path.starts_with("/") || path.find('\n') != std::string::npos)
        return std::nullopt;
    // Only the image's top-level entries, and only its SquashFS: nothing else of the file is read.
    const auto listing =
        run({"l", "-slt", "-ba", "-bsp0", "-tSquashFS", "--", path, "*.desktop"}, path, listingLimit);
    if (!listing)
        return std::nullopt;
    const auto embedded = PackagedApps::embeddedEntry(*listing, entryLimit);
    if (!embedded)
        return std::nullopt;
    // A link names a file of the same image, which is read in its place: one hop, to a regular file
    // listed by its exact path, so that nothing outside the image and no other link is followed.
    auto file = embedded->name;
    if (embedded->isLink) {
        const auto target =
            run({"e", "-so", "-spd", "-bsp0", "-tSquashFS", "--", path, file}, path, entryLimit);
        const auto inside = target ? PackagedApps::embeddedLinkTarget(*target) : std::nullopt;
        if (!inside)
            return std::nullopt;
        const auto listed =
            run({"l", "-slt", "-ba", "-bsp0", "-spd", "-tSquashFS", "--", path, *inside}, path, listingLimit);
        if (!listed || !PackagedApps::isEmbeddedFile(*listed, *inside, entryLimit))
            return std::nullopt;
        file = *inside;
    }
    // That one file by its exact name ("-spd": no wildcards), to standard output.
    const auto text = run({"e", "-so", "-spd", "-bsp0", "-tSquashFS", "--", path, file}, path, entryLimit);
    const auto entry = text ? KeyFile::parse(*text, KeyFile::Syntax::desktopEntry) : std::nullopt;
    if (!entry || !entry->hasGroup("Desktop Entry"))
        return std::nullopt;
    // The id is the name the image shows at its top, the link's own.
    auto id = embedded->name.substr(0, embedded->name.size() - std::string_view(".desktop").size());
    if (AppLeftovers::isProtected(id, path) || AppLeftovers::isOwnIdentifier(id))
        return std::nullopt;
    return id;
}

} // namespace corvella
