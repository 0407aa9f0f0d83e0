#pragma once

#include <functional>
#include <string>

namespace corvella::AppChooserDialog {

// Asks the user for an application to review: a folder dialog (bundles are folders), opened where
// the user's applications live ("<home>/Applications"). `chosen` gets the folder picked, later, and
// is never called when the user cancels.
void open(const std::string& home, std::function<void(const std::string& path)> chosen);

} // namespace corvella::AppChooserDialog
