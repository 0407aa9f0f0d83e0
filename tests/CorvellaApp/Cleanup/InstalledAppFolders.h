#pragma once

#include "CorvellaCore/Cleanup/AppRemoval.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace corvella::test {

// Application folders of a home in a temporary folder, with Flatpak apps and AppImages laid out as
// flatpak and AppImage integrators lay them out.
struct InstalledAppFolders {
    std::filesystem::path root; // stands for "/"
    std::filesystem::path home() const { return root / "home"; }
    std::filesystem::path dataHome() const { return home() / ".local/share"; }
    std::filesystem::path userFlatpaks() const { return dataHome() / "flatpak/app"; }
    std::filesystem::path systemFlatpaks() const { return root / "var/lib/flatpak/app"; }
    std::filesystem::path applications() const { return dataHome() / "applications"; }
    std::filesystem::path icons() const { return dataHome() / "icons"; }
    std::filesystem::path userApps() const { return home() / "Applications"; }
    std::filesystem::path localBin() const { return home() / ".local/bin"; }

    AppRemoval::AppFolders folders() const {
        return {{(root / "Applications").string(), userApps().string()},
                userFlatpaks().string(),
                systemFlatpaks().string(),
                {userApps().string(), localBin().string()},
                applications().string(),
                icons().string()};
    }

    static void write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A Flatpak app deployed as flatpak deploys it: "<id>/current" leads to the branch, whose
    // "active" leads to the deployed commit with its metadata and exports. `group` is the
    // metadata's kind ("Application", or "Runtime" for what is no application).
    static std::filesystem::path flatpak(const std::filesystem::path& installation, const std::string& id,
                                         const std::string& entryName = {}, const std::string& group = "Application",
                                         std::size_t bytes = 3000) {
        namespace fs = std::filesystem;
        const auto app = installation / id;
        const auto commit = app / "x86_64/stable/0123abcd";
        write(commit / "metadata", "[" + group + "]\nname=" + id + "\nruntime=org.test.Platform/x86_64/1\n");
        write(commit / "files/bin/app", std::string(bytes, 'x'));
        if (!entryName.empty())
            write(commit / "export/share/applications" / (id + ".desktop"),
                  "[Desktop Entry]\nType=Application\nName=" + entryName + "\nExec=app\n");
        fs::create_directory_symlink("0123abcd", app / "x86_64/stable/active");
        fs::create_directory_symlink("x86_64/stable", app / "current");
        return app;
    }

    // An executable with the AppImage mark.
    static std::filesystem::path appImage(const std::filesystem::path& path, std::size_t bytes = 4000) {
        std::string header = std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(1, '\0') + "AI" +
                             std::string(1, '\x02') + std::string(5, '\0');
        write(path, header + std::string(bytes, 'x'));
        std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
        return path;
    }

    // The desktop entry an integrator writes for an AppImage.
    std::filesystem::path integrate(const std::filesystem::path& appImagePath, const std::string& fileName,
                                    const std::string& name, const std::string& icon = {}) const {
        const auto entry = applications() / fileName;
        write(entry, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=\"" + appImagePath.string() +
                         "\" %U\n" + (icon.empty() ? "" : "Icon=" + icon + "\n") + "X-AppImage-Version=1.0\n");
        return entry;
    }
};

} // namespace corvella::test
