#pragma once

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/Domain/AlertTextLocalizing.h"

#include <functional>

namespace corvella {

// The scheduler's notification texts in the interface language the user chose. In English they
// are byte for byte the fixed English wording; in another language each text is looked up in that
// language's bundle (context "LocalizedAlertText", the English wording with %1, %2 for the values
// as the key), and a text without a translation comes out in English with its values. The
// language and its bundle are taken at every call, so a change applies to the next notification
// whatever translations the views have installed.
class LocalizedAlertText final : public AlertTextLocalizing {
public:
    // Gives the interface language selected now.
    using Language = std::function<AppLocale()>;
    // Gives the texts of a language.
    using Bundles = std::function<const LocalizationBundle&(AppLocale)>;

    // The language stored under "languagePreference" and the program's own translations.
    LocalizedAlertText();
    LocalizedAlertText(Language language, Bundles bundles);

    AlertText text(const AlertMessage& message) const override;

private:
    Language language_;
    Bundles bundles_;
};

} // namespace corvella
