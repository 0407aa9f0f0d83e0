/*
 * Checks that an unreadable file yields an absent value and that a battery survives unreadable
 * attributes. Both tests lay out their files in a temporary folder, using a directory wherever a
 * read has to fail.
 */
#include "Host/Linux/DBus/LinuxPower.h"
#include "Host/Linux/Files/KernelFile.h"
#include "tests/support/TemporaryDirectory.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <filesystem>

using namespace corvella;

// Reading a kernel file that fails (here a folder, whose read gives EISDIR just as a vanished
// process gives ESRCH or an empty sensor EIO) is an absent value, never an exception.
TEST(KernelFileTest, ReadsWholeFilesAndAnswersAbsentForWhatCannotBeRead) {
    test::TemporaryDirectory folder;
    const auto text = folder.write("small", "one\ntwo\n");
    std::filesystem::create_directories(folder.file("a-folder"));

    EXPECT_EQ(host::KernelFile::read(text), "one\ntwo\n");
    // An empty file is a present, empty string, which differs from the absent value expected for a
    // missing one.
    EXPECT_EQ(host::KernelFile::read(folder.write("empty", "")), "");
    EXPECT_FALSE(host::KernelFile::read(folder.file("missing")));
    EXPECT_FALSE(host::KernelFile::read(folder.file("a-folder")));
    const auto own = host::KernelFile::read("/proc/self/stat");
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->empty()) << "kernel files report no size and are read to their end";
}

TEST(KernelFileTest, ABatteryAttributeThatFailsToReadLeavesItsFigureUnread) {
    test::TemporaryDirectory folder;
    folder.write("power_supply/BAT0/type", "Battery\n");
    folder.write("power_supply/BAT0/status", "Discharging\n");
    folder.write("power_supply/BAT0/capacity", "61\n");
    // Directories in place of the two charge files make their reads fail while capacity stays
    // readable.
    std::filesystem::create_directories(folder.file("power_supply/BAT0/charge_now"));
    std::filesystem::create_directories(folder.file("power_supply/BAT0/charge_full"));
    host::LinuxPowerFiles files;
    files.powerSupplyDirectory = folder.file("power_supply");
    // No connection was opened under this name, so both are disconnected and the figures must come
    // from the files.
    host::LinuxPower power(QDBusConnection(QStringLiteral("none")), files,
                           QDBusConnection(QStringLiteral("none")));

    const auto sources = power.powerSources();
    ASSERT_TRUE(sources);
    ASSERT_EQ(sources->size(), 1u);
    // The text "61\n" from capacity becomes 61, and the failed charge reads neither drop the
    // battery nor alter this figure.
    EXPECT_EQ((*sources)[0].currentCapacity, 61);
}
