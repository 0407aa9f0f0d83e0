/*
 * Builds the text of a desktop entry in two languages and hands it over for installation. The
 * English words are the source strings themselves, and the same strings are the keys for the
 * Vietnamese ones. The two text functions only return the entry, while install and
 * installInBackground also write it for the running executable, the first on the calling thread
 * and the second on the pool.
 */
#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"
#include "Host/DefaultApplications.h"
#include "Host/Executor.h"
#include "Host/Log.h"
#include "Host/Paths.h"

#include <QCoreApplication>

#include <optional>

namespace corvella::ConvertEntryInstaller {

namespace {

struct Wordings {
    ConvertDesktopEntry::Wording english;
    ConvertDesktopEntry::Wording vietnamese;
};

Wordings wordings() {
    const char* const context = "corvella::QuickConvertWindow";
    // The macro only marks the literal for Qt's translation tools and leaves it unchanged. The
    // context above repeats its first argument, under which the tools file the string, so the two
    // must stay the same.
    const char* const title = QT_TRANSLATE_NOOP("corvella::QuickConvertWindow", "Quick Convert");
    const char* const comment = QT_TRANSLATE_NOOP("corvella::QuickConvertWindow",
                                                  "Convert pictures and videos into new files beside them");
    // The Vietnamese catalogue is read for these two texts and let go again, unless the program
    // shows Vietnamese and keeps it anyway.
    std::optional<LocalizationBundle> readForTheEntry;
    const LocalizationBundle& vietnamese =
        AppLocale::selected() == AppLocale::vi
            ? AppLocale::bundle(AppLocale::vi)
            : readForTheEntry.emplace("vi", LocalizationBundle::resourceDirectory());
    return {{title, comment},
            {vietnamese.text(context, title).toStdString(), vietnamese.text(context, comment).toStdString()}};
}

void write(const QuickConvertServices& system, const std::string& text) {
    const std::string id(ConvertDesktopEntry::fileName);
    // A failure ends here: neither way of installing reports it to its caller.
    if (const auto installed = system.defaultApplications.installDesktopEntry(id, text); !installed)
        system.log.error(host::LogCategory::quickConvert,
                         "couldn't write the conversion entry of \"Open With\": " + installed.text());
}

} // namespace

std::string entryText(const std::string& executable) {
    const Wordings words = wordings();
    return ConvertDesktopEntry::text(executable, words.english, words.vietnamese);
}

std::string installedEntryText(const std::string& program) {
    const Wordings words = wordings();
    return ConvertDesktopEntry::installedText(program, words.english, words.vietnamese);
}

void install(const QuickConvertServices& system) {
    write(system, entryText(system.paths.executablePath().string()));
}

void installInBackground(const QuickConvertServices& system) {
    // The texts come from the translation catalogues, which belong to the main thread.
    system.executor.pool().post([system, text = entryText(system.paths.executablePath().string())](
                                    std::stop_token) { write(system, text); });
}

} // namespace corvella::ConvertEntryInstaller
