#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"
#include "Host/Host.h"

#include <QCoreApplication>

namespace corvella::ConvertEntryInstaller {

std::string entryText(const std::string& executable) {
    const char* const context = "corvella::QuickConvertWindow";
    const char* const title = QT_TRANSLATE_NOOP("corvella::QuickConvertWindow", "Quick Convert");
    const char* const comment = QT_TRANSLATE_NOOP("corvella::QuickConvertWindow",
                                                  "Convert pictures and videos into new files beside them");
    const LocalizationBundle& vietnamese = AppLocale::bundle(AppLocale::vi);
    return ConvertDesktopEntry::text(
        executable, {title, comment},
        {vietnamese.text(context, title).toStdString(), vietnamese.text(context, comment).toStdString()});
}

void install(host::Host& system) {
    const std::string id(ConvertDesktopEntry::fileName);
    if (const auto installed = system.defaultApplications.installDesktopEntry(
            id, entryText(system.paths.executablePath().string()));
        !installed)
        system.log.error(host::LogCategory::quickConvert,
                         "couldn't write the conversion entry of \"Open With\": " + installed.text());
}

} // namespace corvella::ConvertEntryInstaller
