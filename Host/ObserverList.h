#pragma once

#include "Host/Subscription.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace corvella::host {

// The observers of one kind of event of a host binding. `notify` calls each observer that is
// subscribed when it is reached, so an observer may end its own or another subscription, or add
// one, while being called. A subscription may outlive the list.
template <class... Args> class ObserverList {
public:
    using Observer = std::function<void(Args...)>;

    Subscription add(Observer observer) {
        auto entry = std::make_shared<Entry>(Entry{std::move(observer), true});
        entries_->push_back(entry);
        std::weak_ptr<Entries> list = entries_;
        return Subscription([list, entry] {
            entry->active = false;
            if (auto entries = list.lock())
                std::erase(*entries, entry);
        });
    }

    void notify(const Args&... args) const {
        const Entries snapshot = *entries_;
        for (const auto& entry : snapshot) {
            if (entry->active)
                entry->observer(args...);
        }
    }

    bool isEmpty() const { return entries_->empty(); }
    std::size_t size() const { return entries_->size(); }

private:
    struct Entry {
        Observer observer;
        bool active;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

} // namespace corvella::host
