#pragma once

#include "Host/DragOffers.h"

#include <memory>

namespace corvella::host {

// The drag offers on the toolkit's own X display (also Xwayland, under Wayland). The toolkit answers
// a request for its drag's data ("XdndSelection") only when it names the moment of the toolkit's
// last XdndPosition message, or of a drop; a receiver that reads ahead while the pointer moves on
// (GTK 4 does), or the desktop's bridge to Wayland clients, which names the moment of its own
// request, gets no data, and a file manager then takes the drop for nothing. While an offer lasts,
// an event filter on the toolkit's connection answers every request of that selection for a type
// the offer holds, and for its list of types (TARGETS), whatever moment it names, and leaves the
// rest to the toolkit. Nothing is offered where the toolkit shows on no X display.
class LinuxDragOffers final : public DragOffers {
public:
    LinuxDragOffers();
    ~LinuxDragOffers() override;
    LinuxDragOffers(const LinuxDragOffers&) = delete;
    LinuxDragOffers& operator=(const LinuxDragOffers&) = delete;

    Subscription offer(Data data) override;

private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
};

} // namespace corvella::host
