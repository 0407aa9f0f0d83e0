#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvella {

// Adds up the unpacked sizes that 7-Zip's technical listing ("l -slt") gives for the entries of an
// archive, fed one line at a time as the listing arrives, so a listing of any length costs no
// more memory than a line.
class ListingTotal {
public:
    void addLine(std::string_view line);
    // The sum of the entries' sizes; none before the entries began, or when an entry's size was
    // given but could not be read. An entry without a size (a folder) counts as nothing.
    std::optional<std::uint64_t> total() const;
    // How many entries the listing named, files and folders alike, less those the extraction
    // leaves out (anything in a "__MACOSX" folder, a ".DS_Store").
    std::uint64_t entries() const { return entries_; }

private:
    bool inEntries_ = false;
    bool unreadable_ = false;
    std::uint64_t sum_ = 0;
    std::uint64_t entries_ = 0;
};

} // namespace corvella
