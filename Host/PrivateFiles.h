#pragma once

#include <filesystem>

namespace corvella::host::PrivateFiles {

// The program's own folders and files (its data, cache and configuration folders, the database and
// its journals, the preferences file, lock files) are the user's alone: folders 0700, files 0600.
// What an earlier version made more open is tightened: the group's and others' rights are taken
// away, the user's own are left as they are.

// Makes `folder`, and every missing folder above it, readable by the user alone; tightens it when
// it exists already. False when it is not a folder of this user's afterwards (it could not be made,
// or it belongs to someone else, who could read what is put in it).
bool makeFolder(const std::filesystem::path& folder);

// Tightens the file at `file` when it exists; when it is missing and `create` is set, creates it
// empty, readable and writable by the user alone, before anything is written to it. False when it
// could not be made, or it exists and is not a file of this user's that could be tightened.
bool makeFile(const std::filesystem::path& file, bool create);

} // namespace corvella::host::PrivateFiles
