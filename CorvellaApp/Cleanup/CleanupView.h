#pragma once

#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "Host/Lifetime.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QTabBar;
class QVBoxLayout;

namespace corvella {

class CleanupViewModel;

// The main window's cleanup page: the tab bar at the top centre, the chosen tab filling the page,
// each tab over its own model, and the shared report line at the bottom while there is one.
// Showing the page loads the junk locations and the large-file folders and measures the locations
// the first time; leaving it stops a large-file search. When the uninstall model asks for the
// Uninstall tab (a clicked notice about a removed application), the page switches to it.
class CleanupView : public QWidget {
    Q_OBJECT

public:
    using Tab = CleanupViewRules::Tab;
    // Makes the tabs this page does not make itself (the applications' tabs); none gives an empty
    // tab.
    using TabFactory = std::function<QWidget*(Tab tab, CleanupViewModel& model, QWidget* parent)>;

    CleanupView(CleanupViewModel& model, std::string homeDirectory, TabFactory applicationTabs = {},
                QWidget* parent = nullptr);
    ~CleanupView() override;

    Tab currentTab() const { return tab_; }
    void selectTab(Tab tab);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshReport();
    // Switches to the Uninstall tab when the model asks for it, and lowers the request.
    void followUninstallRequest();

    CleanupViewModel& model_;
    std::string home_;
    TabFactory applicationTabs_;
    Tab tab_ = Tab::junk;
    QTabBar* tabs_ = nullptr;
    QVBoxLayout* slot_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* reportDivider_ = nullptr;
    QWidget* report_ = nullptr;
    QLabel* reportText_ = nullptr;
    host::Lifetime lifetime_;
};

} // namespace corvella
