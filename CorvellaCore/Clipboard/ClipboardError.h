#pragma once

#include "CorvellaCore/Domain/Error.h"

namespace corvella {

// A clipboard item that cannot be sealed, opened or decoded, or a history key that cannot be
// used. The message says which, in words fit for the user.
class ClipboardError : public Error {
public:
    using Error::Error;
};

} // namespace corvella
