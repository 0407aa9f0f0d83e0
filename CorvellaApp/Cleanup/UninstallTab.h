#pragma once

#include "Host/Subscription.h"

#include <QWidget>

#include <functional>
#include <string>

class QStackedWidget;

namespace corvella {

namespace host {
class Workspace;
}

class CleanupViewModel;
class SettingsViewModel;
class UninstallChooser;
class UninstallOrphanList;
class UninstallReview;

// The cleanup page's Uninstall tab. It shows one face at a time, as the model's state decides: the
// files left by removed applications while that list is open, the list of installed applications
// while no application is reviewed, else the review of one application.
class UninstallTab : public QWidget {
    Q_OBJECT

public:
    struct Dependencies {
        CleanupViewModel& model;
        // The setting of the removal notice; none hides its checkbox.
        SettingsViewModel* settings = nullptr;
        std::string homeDirectory;
        // Shows a file in the file manager.
        std::function<void(const std::string& path)> reveal;
        // Tells when applications end, so that the review follows its application; none to leave it.
        host::Workspace* workspace = nullptr;
    };

    explicit UninstallTab(Dependencies dependencies, QWidget* parent = nullptr);

    UninstallChooser* chooser() const { return chooser_; }
    UninstallReview* review() const { return review_; }
    UninstallOrphanList* orphanList() const { return orphans_; }
    QWidget* currentFace() const;

private:
    void refresh();

    CleanupViewModel& model_;
    QStackedWidget* faces_ = nullptr;
    UninstallChooser* chooser_ = nullptr;
    UninstallReview* review_ = nullptr;
    UninstallOrphanList* orphans_ = nullptr;
    host::Subscription terminations_;
};

} // namespace corvella
