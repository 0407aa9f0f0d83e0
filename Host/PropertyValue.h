#pragma once

#include "CorvellaCore/Domain/PropertyValue.h"

namespace corvella::host {

// Dynamic values that the operating system hands over as property lists.
using PropertyValue = corvella::PropertyValue;

} // namespace corvella::host
