#include "CorvellaApp/App/DeferredStarts.h"

#include <utility>

namespace corvella {

void DeferredStarts::defer(std::function<void()> work) {
    if (released_)
        work();
    else
        work_.push_back(std::move(work));
}

void DeferredStarts::run() {
    if (released_)
        return;
    released_ = true;
    // Work run here may hand over more, which then runs at once.
    std::vector<std::function<void()>> work = std::move(work_);
    work_.clear();
    for (std::function<void()>& step : work)
        step();
}

} // namespace corvella
