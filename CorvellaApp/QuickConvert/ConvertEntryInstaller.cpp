#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"
#include "Host/Host.h"

#include <QCoreApplication>

#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace corvella::ConvertEntryInstaller {

bool install(const std::filesystem::path& applicationsFolder, const std::string& executable) {
    const char* const title = QT_TRANSLATE_NOOP("corvella::QuickConvertWindow", "Quick Convert");
    const std::string text = ConvertDesktopEntry::text(
        executable, title, AppLocale::bundle(AppLocale::vi).text("corvella::QuickConvertWindow", title).toStdString());
    const std::filesystem::path path = applicationsFolder / std::string(ConvertDesktopEntry::fileName);
    {
        std::ifstream current(path, std::ios::binary);
        std::stringstream existing;
        existing << current.rdbuf();
        if (current && existing.str() == text)
            return true;
    }
    std::error_code error;
    std::filesystem::create_directories(applicationsFolder, error);
    const std::filesystem::path temporary = path.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush()) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

void install() {
    const host::Host& host = host::current();
    const std::filesystem::path folder = host.paths.applicationSupportDirectory() / "applications";
    if (!install(folder, host.paths.executablePath().string()))
        host.log.error(host::LogCategory::quickConvert,
                       "couldn't write the conversion entry of \"Open With\" into " + folder.string());
}

} // namespace corvella::ConvertEntryInstaller
