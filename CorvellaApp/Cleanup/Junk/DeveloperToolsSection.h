#pragma once

#include <QWidget>

class QVBoxLayout;

namespace corvella {

class DeveloperToolsModel;

// The developer tools block of the junk tab: one row per tool that has something to say, each
// with its "Clean…" button behind a confirmation. Hidden while there is no such tool (always on a
// system without them). Reads the tools' status the first time it is shown.
class DeveloperToolsSection : public QWidget {
    Q_OBJECT

public:
    explicit DeveloperToolsSection(DeveloperToolsModel& model, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    DeveloperToolsModel& model_;
    QVBoxLayout* rows_ = nullptr;
    bool asked_ = false;
};

} // namespace corvella
