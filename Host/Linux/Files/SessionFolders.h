#pragma once

#include "Host/SessionFolders.h"

namespace corvella::host {

// This session's folders, read from its environment.
SessionFolders sessionFolders();

} // namespace corvella::host
