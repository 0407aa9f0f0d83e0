#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <filesystem>

namespace corvella::test {

// Cuts a test program off from the desktop session it was started in. The home folder and every
// XDG base folder (data, config, cache, state, runtime, and the data and config search paths)
// become empty folders of a temporary one, so no test reads the machine's installed applications,
// autostart entries, icon themes or the user's files, nor writes there; and the variables that
// name the user's displays, session type and Qt look are removed, so no test reaches the user's
// display or takes on the desktop's theme. The session and system buses are addresses where
// nothing listens, so no test talks to the machine's services. A test that wants a display starts a private X server
// and names it itself. Made at the very start of `main`, before any thread exists; the folders go
// when it does.
class HermeticSession {
public:
    HermeticSession();
    HermeticSession(const HermeticSession&) = delete;
    HermeticSession& operator=(const HermeticSession&) = delete;

    const std::filesystem::path& root() const { return folder_.path(); }

private:
    TemporaryDirectory folder_;
};

} // namespace corvella::test
