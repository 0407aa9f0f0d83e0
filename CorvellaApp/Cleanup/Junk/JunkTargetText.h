#pragma once

#include "CorvellaCore/Cleanup/JunkTarget.h"

#include <QString>

#include <string>

namespace corvella {

// The texts of a junk location, the one place the interface takes them from.
namespace JunkTargetText {

// The location's title: a built-in location's name in the language of the views' installed
// translations (as tr() gives it), any other name as it is.
QString name(const JunkTarget& target);
// The same for a location's name as it was stored (a scheduled run's skipped locations keep the
// names they had then, in English for the built-in ones).
QString name(const std::string& storedName);
// The line under the location's title, in the interface language chosen now: a built-in detail
// translated, with the location's folder (the home folder written "~") in place; any other detail
// as it is.
QString detail(const JunkTarget& target, const std::string& homeDirectory);

} // namespace JunkTargetText

} // namespace corvella
