#pragma once

#include "CorvellaApp/Shell/AppLocale.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>

namespace corvella::test {

// Puts the interface in another language as a choice in Settings does: the preference set, the
// translator installed and the change told to the open windows at once. English comes back when
// this goes, so a test that switches leaves the next one in English.
class ScopedInterfaceLanguage {
public:
    ScopedInterfaceLanguage() = default;
    ~ScopedInterfaceLanguage() { use("en"); }
    ScopedInterfaceLanguage(const ScopedInterfaceLanguage&) = delete;
    ScopedInterfaceLanguage& operator=(const ScopedInterfaceLanguage&) = delete;

    static void use(const std::string& language) {
        simulatedHost().userDefaults.set(AppLocale::preferenceKey, language);
        AppLocale::installTranslator();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
};

} // namespace corvella::test
