/*
 * Holds the three faces of the tab in one stack and shows the one that the model's state calls
 * for. The faces are built once and stay alive while hidden, so switching between them builds
 * nothing anew. Two sources make the review check its application again: the workspace's reports
 * of ended applications and a timed check on the queue. Both are optional, and both skip the check
 * while the review isn't visible.
 */
#include "CorvellaApp/Cleanup/Uninstall/UninstallTab.h"

#include "CorvellaApp/Cleanup/Uninstall/UninstallChooser.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallModel.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallOrphanList.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallReview.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallRules.h"
#include "Host/Workspace.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvella {

UninstallTab::UninstallTab(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), model_(dependencies.model), queue_(dependencies.queue) {
    setObjectName(QStringLiteral("uninstallTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    faces_ = new QStackedWidget(this);
    chooser_ = new UninstallChooser(model_, dependencies.settings, dependencies.reveal, faces_);
    review_ = new UninstallReview(model_, dependencies.homeDirectory, dependencies.reveal, faces_);
    orphans_ = new UninstallOrphanList(model_, dependencies.homeDirectory, dependencies.reveal, faces_);
    faces_->addWidget(chooser_);
    faces_->addWidget(review_);
    faces_->addWidget(orphans_);
    column->addWidget(faces_);

    if (dependencies.workspace) {
        // The callback holds a guarded pointer, which turns null when the review is destroyed, so
        // a late report does no harm.
        QPointer<UninstallReview> review(review_);
        terminations_ = dependencies.workspace->observeTerminations([review](const host::RunningApplication&) {
            if (review && review->isVisible())
                review->applicationEnded();
        });
    }
    connect(&model_, &UninstallModel::uninstallAppIsRunningChanged, this, &UninstallTab::followRunningApp);
    connect(&model_, &UninstallModel::orphanGroupsChanged, this, &UninstallTab::refresh);
    connect(&model_, &UninstallModel::uninstallAppChanged, this, &UninstallTab::refresh);
    // The model may already have an application or an orphan list, so both states are read once
    // without waiting for a signal.
    refresh();
    followRunningApp();
}

UninstallTab::~UninstallTab() {
    runningCheck_.cancel();
}

// Keeps the timed check running just while the reviewed application is open. A check that finds it
// closed leads back here through the model's signal, and the check is then cancelled.
void UninstallTab::followRunningApp() {
    if (!queue_)
        return;
    if (!model_.uninstallAppIsRunning()) {
        runningCheck_.cancel();
        return;
    }
    // A check already under way is kept, so repeated signals don't start a second one. For the
    // first start, a handle without a task has to count as cancelled.
    if (!runningCheck_.isCancelled())
        return;
    QPointer<UninstallReview> review(review_);
    runningCheck_ = queue_->repeating(2.0, [review] {
        if (review && review->isVisible())
            review->applicationEnded();
    });
}

QWidget* UninstallTab::currentFace() const {
    return faces_->currentWidget();
}

// Runs when the orphan list or the reviewed application changes; UninstallRules::face() settles
// which face wins.
void UninstallTab::refresh() {
    switch (UninstallRules::face(model_.orphanGroups().has_value(), model_.uninstallApp().has_value())) {
    case UninstallRules::Face::orphans:
        faces_->setCurrentWidget(orphans_);
        break;
    case UninstallRules::Face::chooser:
        faces_->setCurrentWidget(chooser_);
        break;
    case UninstallRules::Face::review:
        faces_->setCurrentWidget(review_);
        break;
    }
}

} // namespace corvella
