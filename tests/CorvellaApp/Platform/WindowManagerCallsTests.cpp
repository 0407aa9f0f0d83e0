/*
 * Checks the wrappers around the private window server, accessibility and hot key functions, and
 * the accessibility reads built on them, using a simulated desktop. The desktop supplies
 * applications, windows and scripted answers, and it logs the requests it receives, so tests can
 * check the order and number of calls as well as the results. Much of the checking concerns
 * functions that are missing at run time and answers of the wrong shape, where a wrapper has to
 * give an empty result. Counters and the request log add up within a test, which is why they are
 * cleared between steps.
 */
#include "CorvellaApp/Platform/AX.h"
#include "CorvellaApp/Platform/WindowManagerCalls.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvella;
using host::AXElement;
using host::AXError;
using Function = host::WindowServer::Function;

namespace {

class WindowManagerCallsTest : public ::testing::Test {
protected:
    host::SimulatedHost& sim = test::simulatedHost();
    // Process 40 is added first, so it is applications[0]; a later test relies on that. Process 41
    // owns the windows that must not be mistaken for those of 40.
    void SetUp() override {
        sim.desktop.addApplication(40, "com.example.notes", "Notes");
        sim.desktop.addApplication(41, "com.example.mail", "Mail");
    }
};

} // namespace

TEST(PrivateAPILayoutsTest, RemoteTokenAndEventRecordHaveTheirFixedBytes) {
    // The process id comes first with its low byte leading, so 0x01020304 becomes 04 03 02 01. The
    // element id fills the last eight of the 20 bytes the same way: 1999 is 0x07CF, hence CF 07
    // and six zeros.
    const auto token = WindowManagerCalls::remoteToken(0x01020304, 1999);
    EXPECT_EQ(token, (std::vector<std::uint8_t>{0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0x6F, 0x63,
                                                0x6F, 0x63, 0xCF, 0x07, 0, 0, 0, 0, 0,    0}));
    // A negative process id keeps its two's complement bits, so -1 gives 0xFF in the first four
    // bytes.
    const auto negative = WindowManagerCalls::remoteToken(-1, 0);
    EXPECT_EQ(negative[0], 0xFF);
    EXPECT_EQ(negative[3], 0xFF);

    const auto record = WindowManagerCalls::windowEventRecord(0xA1B2C3D4, 0x02);
    // The array starts as all zeros and is compared whole, so a stray byte anywhere else in the
    // record fails the test too. The second argument lands at 0x08, and the window number at 0x3C
    // to 0x3F with its low byte first: 0xA1B2C3D4 becomes D4 C3 B2 A1.
    std::array<std::uint8_t, 248> expected{};
    expected[0x04] = 0xF8;
    expected[0x08] = 0x02;
    for (int index = 0x20; index < 0x30; ++index)
        expected[index] = 0xFF;
    expected[0x3A] = 0x10;
    expected[0x3C] = 0xD4;
    expected[0x3D] = 0xC3;
    expected[0x3E] = 0xB2;
    expected[0x3F] = 0xA1;
    EXPECT_EQ(record, expected);
}

TEST_F(WindowManagerCallsTest, DisplaySpacesNeedsBothFunctionsAndAWellFormedAnswer) {
    sim.desktop.displays = {{"Main", 3, {{3, false}, {9, true}}}, {"Side", 12, {{12, false}}}};
    EXPECT_EQ(WindowManagerCalls::displaySpaces(sim.host().windowServer), sim.desktop.displays);
    EXPECT_EQ(sim.desktop.requests().back(), "copyManagedDisplaySpaces 7");

    // Scripts a function that is present but answers nothing, which is not the same as leaving the
    // answer unscripted: that one is built from the desktop's displays, as above.
    sim.windowServer.managedDisplaySpacesAnswer = std::optional<PropertyValue>{};
    EXPECT_FALSE(WindowManagerCalls::displaySpaces(sim.host().windowServer));
    // An empty list is a valid answer and gives an empty vector, while no answer or one that is
    // not a list gives no result at all. Callers can tell "no displays" from "unknown".
    sim.windowServer.managedDisplaySpacesAnswer = PropertyValue(PropertyValue::Array{});
    EXPECT_EQ(WindowManagerCalls::displaySpaces(sim.host().windowServer), std::vector<DisplaySpaces>{});
    sim.windowServer.managedDisplaySpacesAnswer = PropertyValue("not a list");
    EXPECT_FALSE(WindowManagerCalls::displaySpaces(sim.host().windowServer));

    // Goes back to the desktop's own answer, so that the missing function is the only possible
    // cause of the failures below.
    sim.windowServer.managedDisplaySpacesAnswer.reset();
    for (Function missing : {Function::mainConnection, Function::copyManagedDisplaySpaces}) {
        SCOPED_TRACE(missing == Function::mainConnection ? "no main connection" : "no display spaces");
        sim.windowServer.missing = {missing};
        sim.desktop.clearRequests();
        EXPECT_FALSE(WindowManagerCalls::displaySpaces(sim.host().windowServer));
        EXPECT_TRUE(sim.desktop.requests().empty());
    }
}

TEST_F(WindowManagerCallsTest, SpacesAsksOnceForEachWindow) {
    sim.desktop.addWindow(100, 40).spaces = std::vector<std::uint64_t>{3, 9};
    sim.desktop.addWindow(101, 40).spaces = std::vector<std::uint64_t>{3};
    // One entry that is not a number spoils the whole list: window 102 gets no spaces, not just
    // the 1 that could be read.
    sim.windowServer.spacesAnswers[102] =
        PropertyValue(PropertyValue::Array{PropertyValue(1), PropertyValue("2")});
    sim.windowServer.spacesAnswers[103] = std::nullopt;
    // Numbers without a 64-bit value make the answer no list of ids.
    sim.windowServer.spacesAnswers[105] =
        PropertyValue(PropertyValue::Array{PropertyValue(1), PropertyValue(std::nan(""))});
    sim.windowServer.spacesAnswers[106] = PropertyValue(PropertyValue::Array{PropertyValue(1e300)});
    // A floating-point number is accepted when it is a whole id: 8.0 is read as 8.
    sim.windowServer.spacesAnswers[107] = PropertyValue(PropertyValue::Array{PropertyValue(8.0)});

    // Window 104 was never added to the desktop and 100 is listed twice.
    const auto found =
        WindowManagerCalls::spaces(sim.host().windowServer, {100, 101, 102, 103, 104, 100, 105, 106, 107});
    ASSERT_TRUE(found);
    EXPECT_EQ(
        *found,
        (std::map<std::uint32_t, std::vector<std::uint64_t>>{
            {100, {3, 9}}, {101, {3}}, {102, {}}, {103, {}}, {104, {}}, {105, {}}, {106, {}}, {107, {8}}}));
    // There is one request for each of the nine entries passed, so the repeated 100 is asked about
    // again, yet the map has only eight keys. Each request names a single window, which is what
    // ties an answer to its window.
    EXPECT_EQ(sim.desktop.requests().size(), 9u);
    EXPECT_EQ(sim.desktop.requests().front(), "copySpacesForWindows 7 7 [100]");

    // No windows gives an empty map that is still a result; a missing function gives none. A
    // window whose own answer is unusable stays in the map with an empty list.
    EXPECT_EQ(WindowManagerCalls::spaces(sim.host().windowServer, {}),
              (std::map<std::uint32_t, std::vector<std::uint64_t>>{}));
    sim.windowServer.missing = {Function::copySpacesForWindows};
    EXPECT_FALSE(WindowManagerCalls::spaces(sim.host().windowServer, {100}));
}

TEST_F(WindowManagerCallsTest, WindowElementFindsTheWindowThroughRemoteTokens) {
    sim.desktop.addWindow(200, 40).remoteElementId = 0;
    sim.desktop.addWindow(201, 40).remoteElementId = 57;
    // Element ids are tried upwards from 0, and the number of tokens made tells how far the search
    // went. Window 200 sits at id 0, so one token is enough.
    EXPECT_EQ(WindowManagerCalls::windowElement(sim.host().accessibility, 40, 200), sim.desktop.windowElement(200));
    EXPECT_EQ(sim.accessibility.remoteTokenCalls, 1u);

    sim.accessibility.remoteTokenCalls = 0;
    EXPECT_EQ(WindowManagerCalls::windowElement(sim.host().accessibility, 40, 201), sim.desktop.windowElement(201));
    // Ids 0 to 57 make 58 tokens. Id 0 leads to window 200, whose number does not match, so the
    // search goes on past it.
    EXPECT_EQ(sim.accessibility.remoteTokenCalls, 58u);

    // Every id tried, nothing found.
    sim.accessibility.remoteTokenCalls = 0;
    EXPECT_FALSE(WindowManagerCalls::windowElement(sim.host().accessibility, 40, 999));
    // The search gives up after ids 0 to 1999, so an element with a higher id is not found this
    // way.
    EXPECT_EQ(sim.accessibility.remoteTokenCalls, 2000u);
}

TEST_F(WindowManagerCallsTest, WindowElementStopsAtTheFirstElementThatCannotComplete) {
    const AXElement stuck = sim.desktop.addElement(41);
    sim.desktop.remoteElements[{41, 3}] = stuck;
    // An element that cannot complete may make each further question wait as well, so the search
    // ends there instead of going on to window 300 at id 10.
    sim.desktop.windowNumberErrors[stuck.handle] = AXError::cannotComplete;
    sim.desktop.addWindow(300, 41).remoteElementId = 10;
    EXPECT_FALSE(WindowManagerCalls::windowElement(sim.host().accessibility, 41, 300));
    // Ids 0, 1 and 2 lead to no element and are passed over; id 3 is the stuck one, which makes
    // four tokens.
    EXPECT_EQ(sim.accessibility.remoteTokenCalls, 4u);
    // The short timeout is set on the element itself, so that one unresponsive element can't hold
    // up the caller for long.
    EXPECT_EQ(sim.desktop.requests().back(), "timeout 0.3 of element 41:" + std::to_string(stuck.handle));

    // Any other error goes on to the next id.
    sim.desktop.windowNumberErrors[stuck.handle] = AXError::failure;
    EXPECT_EQ(WindowManagerCalls::windowElement(sim.host().accessibility, 41, 300), sim.desktop.windowElement(300));
}

TEST_F(WindowManagerCallsTest, WindowElementWithoutItsFunctions) {
    sim.desktop.addWindow(200, 40).remoteElementId = 0;
    sim.accessibility.windowNumberLookupPresent = false;
    EXPECT_FALSE(WindowManagerCalls::windowElement(sim.host().accessibility, 40, 200));
    // Without the window number lookup no element can be matched, but all 2000 ids are still
    // tried. Without the token lookup, tested next, the search ends before the first one.
    EXPECT_EQ(sim.accessibility.remoteTokenCalls, 2000u);

    sim.accessibility.remoteTokenCalls = 0;
    sim.accessibility.remoteTokenLookupPresent = false;
    EXPECT_FALSE(WindowManagerCalls::windowElement(sim.host().accessibility, 40, 200));
    EXPECT_EQ(sim.accessibility.remoteTokenCalls, 0u);
}

TEST_F(WindowManagerCallsTest, FocusWindowBringsTheProcessForwardAndPostsTwoRecords) {
    sim.desktop.addWindow(500, 41);
    sim.desktop.addWindow(501, 40);
    sim.desktop.addWindow(502, 40);
    // Window 502 starts behind 501 of the same process and 500 of another, so both the process and
    // the window within it have to move for the checks below to hold.
    EXPECT_TRUE(WindowManagerCalls::focusWindow(sim.host().windowServer, 40, 502));
    EXPECT_EQ(sim.desktop.frontmostPid, 40);
    EXPECT_EQ(sim.desktop.windows.front().number, 502u);
    // The order matters: the process has to be looked up before it can be brought forward, and the
    // two records follow with 0x01 ahead of 0x02.
    EXPECT_EQ(sim.desktop.requests(),
              (std::vector<std::string>{"processForPid 40", "setFrontProcess 40 502 0x200",
                                        "postEventRecord 40 0x01", "postEventRecord 40 0x02"}));
    ASSERT_EQ(sim.windowServer.postedRecords.size(), 2u);
    EXPECT_EQ(sim.windowServer.postedRecords[1].second, WindowManagerCalls::windowEventRecord(502, 0x02));

    sim.desktop.clearRequests();
    // No application has process id 77, so the lookup fails and neither the front process nor any
    // record is touched.
    EXPECT_FALSE(WindowManagerCalls::focusWindow(sim.host().windowServer, 77, 1));
    EXPECT_EQ(sim.desktop.requests(), std::vector<std::string>{"processForPid 77"});

    // All three functions are checked before the first is called. Otherwise a missing
    // postEventRecord would leave the process in front with its window never told.
    for (Function missing :
         {Function::getProcessForPID, Function::setFrontProcessWithOptions, Function::postEventRecord}) {
        sim.windowServer.missing = {missing};
        sim.desktop.clearRequests();
        EXPECT_FALSE(WindowManagerCalls::focusWindow(sim.host().windowServer, 40, 502));
        EXPECT_TRUE(sim.desktop.requests().empty());
    }
}

TEST_F(WindowManagerCallsTest, MissingFunctionsAreEmptyAndPresentOnesCallThrough) {
    // Each of these getters hands back a callable that is empty when the function is missing, so
    // callers must test it before calling.
    EXPECT_TRUE(WindowManagerCalls::setSymbolicHotKey(sim.host().symbolicHotKeys));
    // Turns key 1 off, so the next line also shows that the read reaches the same state the write
    // changed.
    EXPECT_EQ(WindowManagerCalls::setSymbolicHotKey(sim.host().symbolicHotKeys)(1, false), 0);
    EXPECT_FALSE(WindowManagerCalls::isSymbolicHotKeyEnabled(sim.host().symbolicHotKeys)(1));
    sim.desktop.applications[0].responsiblePid = 1;
    EXPECT_EQ(WindowManagerCalls::responsiblePID(sim.host().windowServer)(40), 1);
    // The active space is asked for through the main connection, so a caller needs both functions.
    sim.desktop.activeSpace = 77;
    EXPECT_EQ(WindowManagerCalls::getActiveSpace(sim.host().windowServer)(
                  WindowManagerCalls::mainConnection(sim.host().windowServer)()),
              77u);

    sim.symbolicHotKeys.setPresent = false;
    sim.symbolicHotKeys.readPresent = false;
    sim.windowServer.missing = {Function::responsiblePID, Function::getActiveSpace};
    EXPECT_FALSE(WindowManagerCalls::setSymbolicHotKey(sim.host().symbolicHotKeys));
    EXPECT_FALSE(WindowManagerCalls::isSymbolicHotKeyEnabled(sim.host().symbolicHotKeys));
    EXPECT_FALSE(WindowManagerCalls::responsiblePID(sim.host().windowServer));
    EXPECT_FALSE(WindowManagerCalls::getActiveSpace(sim.host().windowServer));
    // Not listed as missing, so it is still there: each function is looked up by itself, and the
    // loss of some does not disable the others.
    EXPECT_TRUE(WindowManagerCalls::mainConnection(sim.host().windowServer));
}

TEST_F(WindowManagerCallsTest, VisibleWindowsAreStandardAndNeitherMinimizedNorFullScreen) {
    sim.desktop.addWindow(1, 40, "standard");
    sim.desktop.addWindow(2, 40).subrole = "AXDialog";
    sim.desktop.addWindow(3, 40).minimized = true;
    sim.desktop.addWindow(4, 40).fullScreen = true;
    sim.desktop.addWindow(5, 40).subrole = "AXFloatingWindow";
    sim.desktop.addWindow(6, 40);
    sim.desktop.addWindow(7, 40);
    sim.desktop.addWindow(8, 40);
    sim.desktop.addWindow(9, 41);
    // Unreadable minimized state counts as not minimized; an unreadable subrole leaves the window out;
    // a subrole that is not text leaves it out.
    sim.desktop.failAttribute(sim.desktop.windowElement(6), "AXMinimized", AXError::cannotComplete);
    sim.desktop.failAttribute(sim.desktop.windowElement(7), "AXSubrole", AXError::cannotComplete);
    sim.desktop.setAttribute(sim.desktop.windowElement(8), "AXSubrole", host::AXValue(true));

    // Windows 2 and 5 drop out by subrole, 3 and 4 by state, 7 and 8 by a subrole that can't be
    // used, and 9 because it belongs to process 41. That leaves 1 and 6.
    EXPECT_EQ(AX::visibleWindows(sim.host().accessibility, 40),
              (std::vector<AXElement>{sim.desktop.windowElement(1), sim.desktop.windowElement(6)}));
    // The timeout is set on the application before any of its windows are read, so it covers the
    // reading of the list too.
    EXPECT_EQ(sim.desktop.requests().front(), "timeout 0.3 of application 40");

    EXPECT_EQ(AX::value<std::string>(sim.host().accessibility, sim.desktop.windowElement(1), "AXTitle"),
              "standard");
    // A value of another type gives nothing, just as a failed read does; text is not converted to
    // a boolean.
    EXPECT_FALSE(AX::value<bool>(sim.host().accessibility, sim.desktop.windowElement(1), "AXTitle"));
    EXPECT_FALSE(AX::value<std::string>(sim.host().accessibility, sim.desktop.windowElement(7), "AXSubrole"));
    EXPECT_TRUE(AX::visibleWindows(sim.host().accessibility, 99).empty());
}
