#pragma once

#include "CorvellaApp/Settings/GeneralSection.h"
#include "CorvellaApp/Settings/SettingsDependencies.h"

#include <QWidget>

class QScrollArea;

namespace corvella {

class UpdatesSection;

// The settings page of the main window: one scrolling form of eight sections that edit the whole
// configuration (the settings record, the menu-bar preferences, the theme and language, the login
// item, the updater's automatic checks) and show the two permissions. Every control takes effect
// at once; there is no Save. Each time the page comes on screen it reads the updater's flag, the
// permissions and the last cleanup run again.
// A change of the interface language rebuilds the sections in the new language at once.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(SettingsDependencies dependencies, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();

    SettingsDependencies dependencies_;
    GeneralSection::State loginItem_;
    QScrollArea* scroll_;
    UpdatesSection* updates_ = nullptr;
};

} // namespace corvella
