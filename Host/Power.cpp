/*
 * Gives each power assertion type its fixed name; a value outside the enumerators yields an empty
 * view.
 */
#include "Host/Power.h"

namespace corvella::host {

std::string_view toString(PowerAssertionType type) {
    switch (type) {
    case PowerAssertionType::preventUserIdleSystemSleep:
        return "PreventUserIdleSystemSleep";
    case PowerAssertionType::preventUserIdleDisplaySleep:
        return "PreventUserIdleDisplaySleep";
    }
    return {};
}

} // namespace corvella::host
