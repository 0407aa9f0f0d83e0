#pragma once

#include <filesystem>
#include <string>

namespace corvella::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A path inside the folder (the file is not created).
    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    // A path for a new database file inside the folder.
    std::filesystem::path databasePath(const std::string& name = "test.db") const { return file(name); }
    // Writes `contents` to a file inside the folder (making missing folders) and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& contents) const;

private:
    std::filesystem::path path_;
};

} // namespace corvella::test
