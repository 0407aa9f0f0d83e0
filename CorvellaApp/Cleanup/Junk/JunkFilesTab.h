#pragma once

#include <QWidget>

#include <map>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvella {

class DeveloperToolsModel;
class JunkFilesModel;

// The cleanup page's junk tab: the reclaimable total, one row per junk location with its tick and
// size, re-measuring, and cleaning the ticked locations after a confirmation. The developer tools
// follow the locations.
class JunkFilesTab : public QWidget {
    Q_OBJECT

public:
    JunkFilesTab(JunkFilesModel& model, DeveloperToolsModel& developerTools, const std::string& homeDirectory,
                 QWidget* parent = nullptr);

private:
    struct Row {
        QCheckBox* tick = nullptr;
        QLabel* size = nullptr;
    };

    void rebuildRows();
    void refreshSizes();
    void refreshTicks();
    void refreshHeader();
    void askToClean();

    JunkFilesModel& model_;
    std::string home_;
    QLabel* total_ = nullptr;
    QPushButton* remeasure_ = nullptr;
    QWidget* measuringSpinner_ = nullptr;
    QPushButton* clean_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::map<std::string, Row> rows_;
};

} // namespace corvella
