#pragma once

#include "Host/MainQueue.h"
#include "Host/Subscription.h"

#include <QWidget>

#include <functional>
#include <string>

class QStackedWidget;

namespace corvella {

namespace host {
class Workspace;
}

class SettingsSource;
class UninstallChooser;
class UninstallModel;
class UninstallOrphanList;
class UninstallReview;

// The cleanup page's Uninstall tab. It shows one face at a time, as the model's state decides: the
// files left by removed applications while that list is open, the list of installed applications
// while no application is reviewed, else the review of one application.
class UninstallTab : public QWidget {
    Q_OBJECT

public:
    struct Dependencies {
        UninstallModel& model;
        // The setting of the removal notice; none hides its checkbox.
        SettingsSource* settings = nullptr;
        std::string homeDirectory;
        // Shows a file in the file manager.
        std::function<void(const std::string& path)> reveal;
        // Tells when applications end, so that the review follows its application; none to leave it.
        host::Workspace* workspace = nullptr;
        // While the reviewed application is open, it is looked for again every two seconds here
        // too: a program run from a bundle is not always one the desktop reports as ending.
        host::MainQueue* queue = nullptr;
    };

    explicit UninstallTab(Dependencies dependencies, QWidget* parent = nullptr);
    ~UninstallTab() override;

    UninstallChooser* chooser() const { return chooser_; }
    UninstallReview* review() const { return review_; }
    UninstallOrphanList* orphanList() const { return orphans_; }
    QWidget* currentFace() const;

private:
    void refresh();
    void followRunningApp();

    UninstallModel& model_;
    QStackedWidget* faces_ = nullptr;
    UninstallChooser* chooser_ = nullptr;
    UninstallReview* review_ = nullptr;
    UninstallOrphanList* orphans_ = nullptr;
    host::Subscription terminations_;
    host::MainQueue* queue_ = nullptr;
    host::TaskHandle runningCheck_;
};

} // namespace corvella
