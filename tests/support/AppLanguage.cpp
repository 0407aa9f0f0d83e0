// Compiled into every test program of the application: the interface language is read from the
// user defaults of the test's simulated host, as the program reads it from its own.
#include "CorvellaApp/Shell/AppLocale.h"
#include "tests/support/SimulatedHostFixture.h"

namespace {

const bool readsTheTestsHost = [] {
    corvella::AppLocale::readChoiceFrom([]() -> const corvella::host::UserDefaults* {
        return &corvella::test::simulatedHost().userDefaults;
    });
    return true;
}();

} // namespace
