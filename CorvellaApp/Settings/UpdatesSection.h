#pragma once

#include <QGroupBox>

class QCheckBox;

namespace corvella {

class AppUpdater;

// The "Updates" section: the updater's automatic checks, what they look at, and "Check Now", whose
// outcome the updater shows in a message over the page.
class UpdatesSection : public QGroupBox {
    Q_OBJECT

public:
    explicit UpdatesSection(AppUpdater& updater, QWidget* parent = nullptr);

    // Reads the updater's flag again, so a change made elsewhere shows.
    void refresh();

private:
    void render();

    AppUpdater& updater_;
    bool automaticUpdateChecks_;
    QCheckBox* toggle_;
};

} // namespace corvella
