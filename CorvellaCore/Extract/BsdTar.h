#pragma once

#include "CorvellaCore/Extract/ExtractFailure.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// What the program sends libarchive's bsdtar, which extracts RAR archives where 7-Zip has no
// handler for them, and how it reads bsdtar's standard error back.
namespace BsdTar {

// Extracts the archive read from standard input into `output`, naming each entry on standard
// error as it starts ("x <name>"). Owners and permission bits from the archive, extended
// attributes, ACLs and file flags are not restored; absolute and ".." paths keep bsdtar's refusal.
std::vector<std::string> extractArguments(const std::string& output);

// Reads bsdtar's standard error as it arrives, chunk by chunk, and keeps only what the run's
// outcome needs however long the text grows: the entry named last, which failures its messages
// tell of, and the last line that is not an entry's name.
class ErrorLog {
public:
    static constexpr std::size_t longestLine = 4096;

    void append(std::string_view chunk);
    // Takes a last line that no line break ended.
    void finish();

    // The entry bsdtar started last, as it printed it.
    const std::optional<std::string>& newestItem() const { return newestItem_; }
    // The failure an exit status stands for; none means success. An entry refused for its path
    // ("..", or absolute where bsdtar does not strip it) leaves the rest placed, as damage does.
    std::optional<ExtractFailure> failure(int status) const;
    // bsdtar found a block header's CRC wrong, as opposed to the data of an entry.
    bool refusedHeader() const { return refusedHeader_; }

private:
    void takeLine(std::string line);

    std::string partial_;
    bool partialTooLong_ = false;
    std::optional<std::string> newestItem_;
    std::string lastMessage_;
    bool noSpace_ = false;
    bool encrypted_ = false;
    bool solid_ = false;
    bool damaged_ = false;
    bool refusedHeader_ = false;
    bool notAnArchive_ = false;
};

} // namespace BsdTar

} // namespace corvella
