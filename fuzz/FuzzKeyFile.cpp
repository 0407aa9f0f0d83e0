// Desktop entries and service units of any bytes, read as the background items read them: the
// reading ends, stores no more than the text holds, and the commands found in it split without
// fault; an entry changed by one key reads back with that key.
#include "CorvellaCore/Cleanup/KeyFile.h"
#include "CorvellaCore/Cleanup/LaunchCommand.h"
#include "CorvellaCore/Cleanup/SessionItems.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace corvella;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto syntax : {KeyFile::Syntax::desktopEntry, KeyFile::Syntax::unit}) {
        const auto file = KeyFile::parse(text, syntax);
        if (!file) {
            if (size <= KeyFile::maximumBytes)
                std::abort();
            continue;
        }
        std::size_t stored = 0;
        for (const auto& group : file->groups) {
            stored += group.name.size();
            for (const auto& entry : group.entries) {
                stored += entry.key.size() + entry.value.size();
                if (auto arguments = LaunchCommand::desktopExecArguments(entry.value))
                    LaunchCommand::flatpakApplication(*arguments);
                if (auto arguments = LaunchCommand::unitExecArguments(entry.value))
                    LaunchCommand::flatpakApplication(*arguments);
            }
        }
        if (stored > size)
            std::abort();
        SessionItems::unit(*file, "/u/a.service", LaunchItem::Scope::userUnit);
        SessionItems::autostartEntry(*file, "/u/a.desktop", LaunchItem::Scope::userAutostart);
    }
    if (size <= 4096) {
        const auto changed = KeyFile::withValue(text, "Desktop Entry", "Hidden", std::string_view("true"));
        const auto reread = KeyFile::parse(changed, KeyFile::Syntax::desktopEntry);
        if (reread && reread->value("Desktop Entry", "Hidden") != "true")
            std::abort();
    }
    return 0;
}
