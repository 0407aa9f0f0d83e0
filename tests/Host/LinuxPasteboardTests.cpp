/*
 * Checks what the pasteboard makes of clipboard content, whether written through it or set
 * directly on Qt's clipboard as another program's would be. The clipboard is shared by the whole
 * process, so each pasteboard test sets its own content before reading types, data or paths. The
 * last test covers key pressing when there is no display.
 */
#include "CorvellaCore/Clipboard/PasteboardMarkers.h"
#include "Host/Linux/LinuxPasteboard.h"
#include "Host/Linux/X11/LinuxKeyboardEvents.h"
#include "tests/support/PasteboardData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvella;
using host::LinuxPasteboard;

using test::bytes;

namespace {

bool contains(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// The offscreen platform keeps a clipboard inside the process, which is enough to check the
// mapping between the program's types and the clipboard's MIME data.
TEST(LinuxPasteboardTest, WritesOneChangeWithEveryTypeAndReadsItBack) {
    LinuxPasteboard pasteboard;
    const auto before = pasteboard.changeCount();
    pasteboard.write({{"text/plain", bytes("héllo")},
                      {"text/html", bytes("<b>h</b>")},
                      {std::string(PasteboardMarkers::fromHistory), {}}});
    // Counted from the earlier value, as other tests may have changed the clipboard; three types
    // still make one change.
    EXPECT_EQ(pasteboard.changeCount(), before + 1);
    const auto types = pasteboard.types();
    EXPECT_TRUE(contains(types, "text/plain"));
    EXPECT_TRUE(contains(types, "text/html"));
    EXPECT_TRUE(contains(types, PasteboardMarkers::fromHistory));
    EXPECT_EQ(pasteboard.data("text/plain"), bytes("héllo"));
    // A type present without bytes gives an empty vector, while an absent one gives no value at
    // all.
    EXPECT_EQ(pasteboard.data(PasteboardMarkers::fromHistory), std::vector<std::uint8_t>{});
    EXPECT_FALSE(pasteboard.data("image/png"));
    EXPECT_TRUE(pasteboard.filePaths().empty());
}

TEST(LinuxPasteboardTest, FileUrlsGiveTheirPathsAndOtherUrlsNone) {
    LinuxPasteboard pasteboard;
    pasteboard.write(
        {{"text/uri-list", bytes("file:///tmp/a%20b.txt\r\nhttps://example.org/\r\nfile:///home/u/c\r\n")}});
    // The order is kept and %20 is decoded to a space.
    EXPECT_EQ(pasteboard.filePaths(), (std::vector<std::string>{"/tmp/a b.txt", "/home/u/c"}));
}

TEST(LinuxPasteboardTest, APasswordManagersSecretHintCountsAsConcealed) {
    LinuxPasteboard pasteboard;
    // The "public" case shows that the hint's value decides, not its mere presence.
    for (const auto& [hint, concealed] :
         std::vector<std::pair<std::string, bool>>{{"secret", true}, {"public", false}}) {
        // A new object for each round, because setMimeData hands ownership to the clipboard.
        auto* mime = new QMimeData;
        mime->setText(QStringLiteral("hunter2"));
        mime->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArray::fromStdString(hint));
        QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
        EXPECT_EQ(contains(pasteboard.types(), PasteboardMarkers::concealed), concealed) << hint;
    }
}

TEST(LinuxKeyboardEventsTest, NothingIsPressedWithoutAnXServer) {
    // Emptied before the keyboard object is made, so that it finds no display to connect to.
    qputenv("DISPLAY", "");
    host::LinuxKeyboardEvents keyboard;
    EXPECT_FALSE(keyboard.isAvailable());
    EXPECT_FALSE(keyboard.pressPaste(host::PasteKey::controlV));
    qunsetenv("DISPLAY");
}
