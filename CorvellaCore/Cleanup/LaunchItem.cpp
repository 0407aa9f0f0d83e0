/*
 * Builds a `LaunchItem` from a parsed property list. Only the label is required; a program or
 * bundle identifiers of an unexpected type are left unset, and the item is still returned.
 */
#include "CorvellaCore/Cleanup/LaunchItem.h"

#include "CorvellaCore/Cleanup/LaunchItems.h"

namespace corvella {

std::optional<LaunchItem> LaunchItem::make(const PropertyValue::Dictionary& plist, const std::string& path,
                                           Scope scope) {
    // Null both for a missing key and for a value that is not text, so callers treat the two
    // alike.
    const auto text = [&](std::string_view key) -> const std::string* {
        const auto found = plist.find(key);
        return found == plist.end() ? nullptr : found->second.text();
    };
    const auto* label = text("Label");
    if (!label || label->empty())
        return std::nullopt;

    LaunchItem item;
    item.label = *label;
    item.plistPath = path;
    item.scope = scope;

    if (const auto found = plist.find("AssociatedBundleIdentifiers"); found != plist.end()) {
        if (const auto* single = found->second.text()) {
            item.associatedBundleIDs = {*single};
        } else if (const auto* list = found->second.array()) {
            std::vector<std::string> ids;
            bool allText = true;
            for (const auto& value : *list) {
                if (const auto* id = value.text())
                    ids.push_back(*id);
                else
                    allText = false;
            }
            // One value that is not text discards the whole list, rather than leaving a partial
            // one that looks complete.
            if (allText)
                item.associatedBundleIDs = std::move(ids);
        }
    }

    // The first usable key wins. "BundleProgram" counts only when the list itself lies in a
    // bundle; otherwise "ProgramArguments" is tried.
    if (const auto* program = text("Program")) {
        item.programPath = *program;
    } else if (const auto* bundleProgram = text("BundleProgram");
               bundleProgram && LaunchItems::appBundle(path)) {
        // The program is given relative to the bundle: for a list inside "/Applications/Foo.app",
        // "Contents/MacOS/helper" becomes "/Applications/Foo.app/Contents/MacOS/helper".
        item.programPath = *LaunchItems::appBundle(path) + "/" + *bundleProgram;
    } else if (const auto found = plist.find("ProgramArguments"); found != plist.end()) {
        if (const auto* arguments = found->second.array(); arguments && !arguments->empty()) {
            bool allText = true;
            for (const auto& value : *arguments)
                allText = allText && value.text();
            if (allText)
                item.programPath = *arguments->front().text();
        }
    }
    return item;
}

} // namespace corvella
