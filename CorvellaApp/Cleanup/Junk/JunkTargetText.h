#pragma once

#include "CorvellaCore/Cleanup/JunkTarget.h"

#include <QString>

#include <string>

namespace corvella {

// The texts of a junk location in the interface language chosen now.
namespace JunkTargetText {

// The line under the location's title: a built-in detail translated, with the location's folder
// (the home folder written "~") in place; any other detail as it is.
QString detail(const JunkTarget& target, const std::string& homeDirectory);

} // namespace JunkTargetText

} // namespace corvella
