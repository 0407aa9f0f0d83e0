#pragma once

#include "Host/FileFailure.h"

#include <filesystem>
#include <string_view>

namespace corvella::host::PrivateFiles {

// The program's own folders and files (its data, cache and configuration folders, the database and
// its journals, the preferences file, lock files, the drop zone's copies) are the user's alone:
// folders 0700, files 0600. What an earlier version made more open is tightened: the group's and
// others' rights are taken away, the user's own are left as they are. Links are never followed to
// be tightened: a link in the place of a folder or file is left as it is, and so is its target.

// Makes `folder`, and every missing folder above it, readable by the user alone; tightens it when
// it exists already. Fails when it is not a folder of this user's afterwards (it could not be
// made, it is a link, or it belongs to someone else, who could read what is put in it).
Done<std::error_code> makeFolder(const std::filesystem::path& folder);

// Tightens the file at `file` when it exists; when it is missing and `create` is set, creates it
// empty, readable and writable by the user alone, before anything is written to it. Fails when it
// could not be made, or it exists and is not a file of this user's that could be tightened (a link
// in its place included: ELOOP).
Done<std::error_code> makeFile(const std::filesystem::path& file, bool create);

// Creates `file` with `contents`, readable and writable by the user alone from the start. Nothing
// may be in its place, not even a link (EEXIST). Fails when it could not be made or written whole;
// what was made is removed then.
Done<std::error_code> writeNewFile(const std::filesystem::path& file, std::string_view contents);

// Tightens what `place` names and, for a folder, everything inside it, walking from descriptors:
// links met on the way are left as they are, and so are their targets and anything that is neither
// a folder nor a file. Fails when `place` is missing or a link, or when something in it is not the
// user's or could not be read or tightened; the rest is tightened all the same, and the failure
// names the first item that could not be.
Done<std::error_code> tightenAll(const std::filesystem::path& place);

} // namespace corvella::host::PrivateFiles
