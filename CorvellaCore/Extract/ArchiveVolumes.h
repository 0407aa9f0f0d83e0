#pragma once

#include <string>
#include <vector>

namespace corvella {

// The volume set that one file of a folder belongs to.
struct ArchiveVolumes {
    // File name of the part 7-Zip is to open; may name an absent file when the set's first part is
    // missing.
    std::string first;
    // Every part of the set found in the folder, in set order; a single file is just itself.
    std::vector<std::string> parts;
    // True only for a raw split set numbered .001, .002, ...
    bool isSplit = false;

    bool operator==(const ArchiveVolumes&) const = default;

    // Works out the set of `name` (a last path component) from the names of every entry of its
    // folder, in listing order (empty when the folder cannot be listed). Never touches the disk.
    // Letter case is compared in ASCII only.
    static ArchiveVolumes resolve(const std::string& name, const std::vector<std::string>& siblings);
};

} // namespace corvella
