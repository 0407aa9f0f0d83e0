#pragma once

#include "Host/DragOffers.h"

#include <memory>
#include <optional>

namespace corvella::host {

// The drag offers as a test reads them: the data offered now, none once its subscription ended.
class SimulatedDragOffers final : public DragOffers {
public:
    Subscription offer(Data data) override {
        auto offered = std::make_shared<Data>(std::move(data));
        current_ = offered;
        return Subscription([this, weak = std::weak_ptr<Data>(offered)] {
            if (current_ == weak.lock())
                current_.reset();
        });
    }

    // What is offered now; none without a live offer.
    std::optional<Data> offered() const { return current_ ? std::optional<Data>(*current_) : std::nullopt; }

private:
    std::shared_ptr<Data> current_;
};

} // namespace corvella::host
