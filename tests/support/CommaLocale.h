#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

namespace corvella::test {

// Puts the C library's number formatting (LC_NUMERIC) in a locale whose decimal point is a comma
// for as long as the object lives, so a test can show that stored texts do not depend on it.
// Uses an installed locale when there is one, else compiles de_DE once with localedef into a
// temporary folder. `active()` is false when neither works (the test should skip).
class ScopedCommaLocale {
public:
    ScopedCommaLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        previous_ = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                name_ = name;
                return;
            }
        }
        if (compiledLocaleFolder() && std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            name_ = "de_DE.UTF-8";
    }
    ~ScopedCommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool active() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

private:
    // Compiled once per test program; the folder stays until the program ends.
    static const TemporaryDirectory* compiledLocaleFolder() {
        static std::unique_ptr<TemporaryDirectory> folder = [] {
            auto made = std::make_unique<TemporaryDirectory>();
            std::string command =
                "localedef -i de_DE -f UTF-8 '" + made->file("de_DE.UTF-8").string() + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
                return std::unique_ptr<TemporaryDirectory>();
            setenv("LOCPATH", made->path().c_str(), 1);
            return made;
        }();
        return folder.get();
    }

    std::string previous_;
    std::string name_;
};

} // namespace corvella::test
