#pragma once

#include "Host/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::host {

// The type names of the general pasteboard's data. On Linux they are the MIME types the desktop's
// clipboard carries; the markers of changes that must not be recorded are types of their own.
namespace PasteboardType {
// UTF-8 text.
inline constexpr std::string_view string = "text/plain";
inline constexpr std::string_view rtf = "text/rtf";
inline constexpr std::string_view html = "text/html";
inline constexpr std::string_view png = "image/png";
inline constexpr std::string_view tiff = "image/tiff";
// One URL per line, lines ended by CR LF.
inline constexpr std::string_view uriList = "text/uri-list";
} // namespace PasteboardType

// One type with its bytes, as written to the pasteboard.
struct PasteboardData {
    std::string type;
    std::vector<std::uint8_t> bytes;

    bool operator==(const PasteboardData&) const = default;
};

// The general pasteboard (the desktop's clipboard). Main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // A number that changes with every change of the contents, by this program or another.
    virtual std::int64_t changeCount() const = 0;
    // Calls `changed` on the main thread after each change of the change count, where the system
    // tells of changes; an empty subscription where it does not, and the count must be looked at.
    virtual Subscription observeChanges(std::function<void()> changed) {
        (void)changed;
        return {};
    }
    // The types the contents are offered in, in the owner's order. A change that a password
    // manager marks as secret carries the concealed marker type among them.
    virtual std::vector<std::string> types() const = 0;
    // The bytes for one type; absent when the contents are not offered in it.
    virtual std::optional<std::vector<std::uint8_t>> data(std::string_view type) const = 0;
    // The paths of the local files the contents name (file URLs only, in their order); empty when
    // they name none.
    virtual std::vector<std::string> filePaths() const = 0;

    // Replaces the whole contents by the given types, in their order, as one change.
    virtual void write(const std::vector<PasteboardData>& contents) = 0;
    // Puts the contents on the selection that terminals paste with Shift+Insert or the middle
    // button (X11's PRIMARY) as well; nothing where there is none. It is not watched.
    virtual void writePrimarySelection(const std::vector<PasteboardData>& contents) { (void)contents; }
};

} // namespace corvella::host
