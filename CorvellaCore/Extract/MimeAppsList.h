#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The freedesktop "mimeapps.list" file: which application opens which MIME type by default.
namespace corvella::MimeAppsList {

// The desktop-file identifiers the file's `group` ("[Default Applications]", "[Added Associations]",
// "[Removed Associations]") lists for `mimeType`, in their order; none when the group has no entry
// for the type (a later repeat of the key is ignored).
std::optional<std::vector<std::string>> listed(const std::string& text, std::string_view group,
                                               const std::string& mimeType);

// What the file's "[Default Applications]" group lists for `mimeType`.
std::optional<std::vector<std::string>> defaults(const std::string& text, const std::string& mimeType);

// The MIME types a desktop entry's "MimeType" key names in its "[Desktop Entry]" group.
std::vector<std::string> desktopEntryTypes(const std::string& text);

// The file's text with `desktopId` as the one default of `mimeType`: an entry of the type in
// "[Default Applications]" is replaced (later repeats removed), otherwise one is added to the group,
// which is made at the end when missing. Every other line stays as it was.
std::string withDefault(const std::string& text, const std::string& mimeType, const std::string& desktopId);

// The text of an applications folder's "mimeinfo.cache", the index through which the desktop learns
// which of the folder's entries open a type, with `desktopId` listed for each of `types` and for no
// other type: it is added at the end of a type's list that lacks it (the type's key is made at the
// end of the "[MIME Cache]" group, the group at the end when missing), taken out of every other
// list, and a key left with no application goes. Every other line stays as it was; a text that
// needs no change comes back as it was.
std::string withCachedApplication(const std::string& cacheText, const std::string& desktopId,
                                  const std::vector<std::string>& types);

} // namespace corvella::MimeAppsList
