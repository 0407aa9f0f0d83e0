#pragma once

#include <filesystem>
#include <functional>

namespace corvella::host {

// Tells of each item made below a folder, at any depth, while another program fills it: made,
// moved in, or found in a folder made before the watch reached it. Reports come on a thread of the
// watch's own, as the items appear.
class ArrivalWatch {
public:
    // Called for each item, with whether it is a folder (a link never is); never for the watched
    // folder itself. An item may be reported more than once.
    using Handler = std::function<void(const std::filesystem::path& item, bool isFolder)>;

    virtual ~ArrivalWatch() = default;
    // Call once whatever filled the folder has ended: reports what is still waiting, stops, and
    // tells whether every item made below the folder while it was watched was reported; false
    // where some may have been missed (the system dropped reports, a folder could not be watched
    // or was moved away). The handler is never called after it returns. Ending the watch without
    // it stops the reports too.
    virtual bool finish() = 0;
};

} // namespace corvella::host
