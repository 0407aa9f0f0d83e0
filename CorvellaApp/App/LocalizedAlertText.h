#pragma once

#include "CorvellaCore/Domain/AlertTextLocalizing.h"

#include <functional>
#include <string>

namespace corvella {

// The scheduler's notification texts in the interface language the user chose. In English they
// are byte for byte the fixed English wording; in another language each text is looked up in the
// installed translations (context "LocalizedAlertText", the English wording with %1, %2 for the
// values as the key), and a text without a translation comes out in English with its values.
// The language is read at every call, so a change applies to the next notification.
class LocalizedAlertText final : public AlertTextLocalizing {
public:
    // Gives the selected interface language code ("en" or "vi").
    using LanguageCode = std::function<std::string()>;

    // Reads the language from the user's "languagePreference" default.
    LocalizedAlertText();
    explicit LocalizedAlertText(LanguageCode languageCode);

    AlertText text(const AlertMessage& message) const override;

    // "en" or "vi" as stored under "languagePreference"; otherwise "vi" when the system locale's
    // language is Vietnamese, else "en".
    static std::string selectedLanguageCode();

private:
    LanguageCode languageCode_;
};

} // namespace corvella
