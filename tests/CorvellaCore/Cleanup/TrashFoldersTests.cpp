#include "CorvellaCore/Cleanup/TrashFolders.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(TrashFoldersTest, TellsTheHomeTrashAndEveryVolumesTrashFromThePath) {
    const std::vector<std::string> home{"/home/a/.local/share/Trash"};
    const struct {
        const char* path;
        bool inside;
    } cases[] = {
        {"/home/a/.local/share/Trash", true},
        {"/home/a/.local/share/Trash/files/clip.mp4", true},
        {"/home/a/.local/share/Trash/info/clip.mp4.trashinfo", true},
        {"/home/a/.local/share/Trashy/clip.mp4", false}, // another folder that merely begins alike
        {"/home/a/.local/share", false},
        {"/media/disk/.Trash-1000", true},
        {"/media/disk/.Trash-1000/files/clip.mp4", true},
        {"/media/disk/.Trash-0/files/x", true}, // another user's trash is a trash too
        {"/media/disk/.Trash/1000/files/clip.mp4", true},
        {"/media/disk/.Trash/1000", true},
        {"/media/disk/.Trash", false}, // the shared folder itself holds only users' folders
        {"/media/disk/.Trash/notes.txt", false},
        {"/media/disk/.Trash-/x", false},
        {"/media/disk/.Trash-10x/x", false},
        {"/media/disk/Trash-1000/x", false},
        {"/media/disk/my.Trash-1000/x", false},
        {"/media/disk/.Trash//1000/x", true}, // an empty component changes nothing
        {"/home/a/Videos/clip.mp4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrashFolders::isInsideTrash(c.path, home), c.inside) << c.path;

    // Several names for the home Trash (as given and as resolved), a trailing slash ignored.
    const std::vector<std::string> both{"/home/a/data/Trash/", "/srv/a/Trash"};
    EXPECT_TRUE(TrashFolders::isInsideTrash("/home/a/data/Trash/files/x", both));
    EXPECT_TRUE(TrashFolders::isInsideTrash("/srv/a/Trash/files/x", both));
    EXPECT_FALSE(TrashFolders::isInsideTrash("/srv/a/Trash2", both));
    EXPECT_FALSE(TrashFolders::isInsideTrash("/anything", {""}));
}

} // namespace
} // namespace corvella
