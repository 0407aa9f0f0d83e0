#pragma once

#include "Host/ChildProcesses.h"

namespace corvella {

// Asks the desktop's file manager to empty the user's Trash, the route taken when the Trash cannot
// be read directly. Runs `gio trash --empty` and waits for it at most `timeLimitSeconds`; a
// request that does not finish in time is ended and counts as not done.
class FileManagerTrash {
public:
    static constexpr double timeLimitSeconds = 120.0;

    explicit FileManagerTrash(host::ChildProcesses& processes, double timeLimit = timeLimitSeconds);

    // True only when the file manager's tool ran and reported success; false otherwise. Its word
    // alone does not tell that the Trash was emptied (it reports success over a Trash it could not
    // read), so the caller looks at the Trash afterwards. Blocks; call it off the main thread.
    bool empty();

private:
    host::ChildProcesses& processes_;
    double timeLimit_;
};

} // namespace corvella
