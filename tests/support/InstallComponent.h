#pragma once

#include <string>

namespace corvella::test {

// Runs `<cmake> --install <build> --component <component>`, with `--prefix prefix` unless it is
// empty and with DESTDIR set to `destdir` unless that is empty (never the test's own DESTDIR), its
// standard output dropped; whether cmake ran well.
bool installComponent(const std::string& cmake, const std::string& build, const std::string& component,
                      const std::string& prefix, const std::string& destdir);

} // namespace corvella::test
