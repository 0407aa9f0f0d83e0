#pragma once

#include "Host/Subscription.h"

#include <map>
#include <string>

namespace corvella::host {

// What the program's own drags give a receiver that asks: for each type (a MIME type, or an X11
// target name such as "UTF8_STRING"), its bytes. Answered whenever a receiver asks during the drag
// or after the drop, whichever moment it names for the request: file managers and the desktop's
// bridge between X11 and Wayland ask at moments of their own, which the toolkit alone turns away,
// leaving them an empty answer. Main thread only.
class DragOffers {
public:
    virtual ~DragOffers() = default;

    using Data = std::map<std::string, std::string>;

    // Offers `data` for the program's drags while the subscription lasts (the last offer made wins).
    // Types it does not hold are left to the toolkit. Empty where the drags cannot be answered so.
    virtual Subscription offer(Data data) = 0;
};

} // namespace corvella::host
