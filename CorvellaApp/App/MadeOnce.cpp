/*
 * Keeps a per-thread stack of the objects being made, pushed and popped by Making, and aborts when
 * an object turns up in it twice.
 */
#include "CorvellaApp/App/MadeOnce.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace corvella::MadeOnceGuard {

namespace {

struct Marked {
    const void* object;
    const std::type_info* type;
};

// The objects this thread is making, the first asked for first.
thread_local std::vector<Marked> beingMade;

std::string readableName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace

Making::Making(const void* object, const std::type_info& type) {
    const auto found = std::find_if(beingMade.begin(), beingMade.end(),
                                    [object](const Marked& marked) { return marked.object == object; });
    if (found != beingMade.end()) {
        std::string chain;
        // If A asks for B and B asks for A again, `found` is A and the text reads "A, which asks
        // for B, which asks for A"; objects asked for before A are left out.
        for (auto marked = found; marked != beingMade.end(); ++marked)
            chain += readableName(*marked->type) + ", which asks for ";
        chain += readableName(type);
        std::fprintf(stderr, "corvella: a cycle in the making of the program's objects: %s\n", chain.c_str());
        std::abort();
    }
    beingMade.push_back({object, &type});
}

Making::~Making() {
    // Scopes nest, so the last entry is this one's.
    beingMade.pop_back();
}

} // namespace corvella::MadeOnceGuard
