/*
 * Walks through the boxes that stand between a quit button and a process. Asking returns a message
 * box at once, or nothing for a guarded process, and the request or signal goes out when the
 * confirm button is clicked. Applications are quit through a quit request and single processes
 * through a signal. Before a signal is sent the process is checked against the row it was listed
 * with, because its id may have changed hands while the box was open.
 */
#include "CorvellaApp/System/ProcessActions.h"
#include "CorvellaCore/System/AppUsage.h"
#include "CorvellaCore/System/ProcessUsage.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace corvella {
namespace {

using Sent = host::SimulatedProcessSignals::Sent;
using QuitRequest = host::SimulatedProcessSignals::QuitRequest;

class ProcessActionsTest : public ::testing::Test {
protected:
    // Process 500 has to be known in two places: the process table gives its name, and the signals
    // give its start time and whether it may be signalled. The tests change one or the other to
    // make the identity fail.
    ProcessActionsTest() {
        host.processTable.setProcesses({{.pid = 500, .info = std::nullopt, .name = "editor"}});
        host.processSignals.setProcess(500, {.startTime = 77, .maySignal = true});
    }

    // Finds the button by its object name, not by its label, which differs between quitting and
    // forcing. A failed assertion leaves this helper and not the test that called it.
    static void click(QMessageBox* box, const char* button) {
        ASSERT_NE(box, nullptr);
        auto* found = box->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        found->click();
    }

    host::SimulatedHost& host = test::simulatedHost();
    QWidget window;
    // 4000 stands for the application's own process id, which is why a row with that id is among
    // the guarded ones.
    ProcessActions actions{host.processSignals, host.processTable, 4000};
    const ProcessUsage editor{500, "editor", 1.0, 20};
};

TEST_F(ProcessActionsTest, QuittingAnApplicationAsksThenTerminatesPolitelyOrByForce) {
    AppUsage app;
    app.id = 812;
    app.name = "Notes";
    QMessageBox* box = actions.confirmQuit(app, false, &window);
    EXPECT_EQ(box->text(), "Quit “Notes”?");
    EXPECT_EQ(box->informativeText(), "It is asked to quit, and may save its work first.");
    click(box, "confirmQuit");
    // The flag is the force choice: false asks politely, true stops the application at once.
    EXPECT_EQ(host.processSignals.quitRequests, (std::vector<QuitRequest>{{812, false}}));

    box = actions.confirmQuit(app, true, &window);
    EXPECT_EQ(box->text(), "Force quit “Notes”?");
    EXPECT_EQ(box->informativeText(), "It stops at once, and anything it hasn't saved is lost.");
    EXPECT_EQ(box->findChild<QPushButton*>("confirmQuit")->text(), "Force Quit");
    click(box, "cancelQuit");
    // The cancelled box left no request behind, so this second one adds the single forced entry
    // expected below.
    click(actions.confirmQuit(app, true, &window), "confirmQuit");
    EXPECT_EQ(host.processSignals.quitRequests, (std::vector<QuitRequest>{{812, false}, {812, true}}));
    EXPECT_TRUE(host.processSignals.sent.empty());
}

TEST_F(ProcessActionsTest, GuardedProcessesNeverReachABox) {
    // Ids 0, 1 and 4000 are guarded by number. The last row has the harmless id 500 and is guarded
    // by its name alone.
    for (const ProcessUsage& row : {ProcessUsage{0, "kernel"}, ProcessUsage{1, "systemd"},
                                    ProcessUsage{4000, "corvella"}, ProcessUsage{500, "loginwindow"}}) {
        EXPECT_EQ(actions.confirmSignal(15, row, &window), nullptr) << row.pid;
    }
    EXPECT_TRUE(window.findChildren<QMessageBox*>().isEmpty());
    EXPECT_TRUE(host.processSignals.sent.empty());
}

TEST_F(ProcessActionsTest, AProcessThatMayNotBeSignalledIsRefusedAndGetsNothing) {
    // Permission is looked up before anything is asked, so the user gets a refusal and not a
    // question that could not be honoured.
    host.processSignals.setProcess(500, {.startTime = 77, .maySignal = false});
    QMessageBox* box = actions.confirmSignal(15, editor, &window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "quitRefusal");
    EXPECT_EQ(box->text(), "“editor” can't be quit from Corvella");
    EXPECT_EQ(box->informativeText(), "It belongs to the system or to another user.");
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(host.processSignals.sent.empty());
}

TEST_F(ProcessActionsTest, AConfirmedSignalGoesOnlyToTheSameProcess) {
    // Signal 9 is worded as a forced quit, and signal 15 below as a plain one.
    QMessageBox* box = actions.confirmSignal(9, editor, &window);
    EXPECT_EQ(box->text(), "Force quit “editor” (pid 500)?");
    EXPECT_EQ(box->informativeText(), "It stops at once, and anything it hasn't saved is lost.");
    click(box, "confirmQuit");
    EXPECT_EQ(host.processSignals.sent, (std::vector<Sent>{{500, 9}}));

    box = actions.confirmSignal(15, editor, &window);
    EXPECT_EQ(box->text(), "Quit “editor” (pid 500)?");
    click(box, "cancelQuit");
    EXPECT_EQ(host.processSignals.sent.size(), 1u) << "cancel sends nothing";

    // While the box is open the process ends and its id goes to a new process of the same name.
    box = actions.confirmSignal(15, editor, &window);
    // Id and name still match the row; the start time, now 91 and not 77, is what gives the new
    // process away. The check therefore has to be made at the click and not just when the box
    // opens.
    host.processSignals.setProcess(500, {.startTime = 91, .maySignal = true});
    click(box, "confirmQuit");
    // Or it ends and nothing takes its id.
    box = actions.confirmSignal(15, editor, &window);
    host.processSignals.removeProcess(500);
    click(box, "confirmQuit");
    EXPECT_EQ(host.processSignals.sent, (std::vector<Sent>{{500, 9}}));
}

TEST_F(ProcessActionsTest, AnUnconfirmedIdentityIsAskedAboutButSentNothing) {
    // The id now reports another name than the row was listed with.
    host.processTable.setProcesses({{.pid = 500, .info = std::nullopt, .name = "other"}});
    // A name that does not match still gets the ordinary question, as permission to signal is
    // there. The mismatch takes effect on confirming, when nothing is sent.
    QMessageBox* box = actions.confirmSignal(15, editor, &window);
    EXPECT_EQ(box->objectName(), "quitConfirmation");
    click(box, "confirmQuit");
    // No name at all (listed as "pid 500").
    host.processTable.setProcesses({});
    // A row called "pid 500" had no readable name when it was listed, so there is nothing to prove
    // that the process is the same.
    click(actions.confirmSignal(15, ProcessUsage{500, "pid 500"}, &window), "confirmQuit");
    EXPECT_TRUE(host.processSignals.sent.empty());
}

} // namespace
} // namespace corvella
