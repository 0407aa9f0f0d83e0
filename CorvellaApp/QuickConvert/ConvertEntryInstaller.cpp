#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"
#include "Host/ReadableFile.h"

#include <QCoreApplication>

namespace corvella::ConvertEntryInstaller {

bool install(host::FileOperations& files, const std::filesystem::path& applicationsFolder,
             const std::string& executable) {
    const char* const title = QT_TRANSLATE_NOOP("corvella::QuickConvertWindow", "Quick Convert");
    const std::string text = ConvertDesktopEntry::text(
        executable, title, AppLocale::bundle(AppLocale::vi).text("corvella::QuickConvertWindow", title).toStdString());
    const std::filesystem::path path = applicationsFolder / std::string(ConvertDesktopEntry::fileName);
    // An entry that reads the same already is left as it is.
    if (const host::ReadableFile current = host::ReadableFile::open(path);
        current.isOpen() && current.size() == text.size() && current.read(0, text.size()) == text)
        return true;
    return files.replaceFile(path, text).ok();
}

void install(host::Paths& paths, host::FileOperations& files, host::Log& log) {
    const std::filesystem::path folder = paths.applicationSupportDirectory() / "applications";
    if (!install(files, folder, paths.executablePath().string()))
        log.error(host::LogCategory::quickConvert,
                  "couldn't write the conversion entry of \"Open With\" into " + folder.string());
}

} // namespace corvella::ConvertEntryInstaller
