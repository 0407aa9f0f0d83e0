/*
 * Hosts the settings sections in one scroll area and replaces them as a whole when the language
 * changes. The constructor sets up the scroll area and calls build, which creates a new content
 * widget from dependencies_ and swaps it in; followLanguage calls the same build later. What must
 * outlast a rebuild, the dependencies and the login item state, is therefore held by the view and
 * not by a section.
 */
#include "CorvellaApp/Settings/SettingsView.h"

#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Settings/AppearanceSection.h"
#include "CorvellaApp/Settings/CleanupScheduleSection.h"
#include "CorvellaApp/Settings/MenuBarSection.h"
#include "CorvellaApp/Settings/PermissionsSection.h"
#include "CorvellaApp/Settings/SystemAlertsSection.h"
#include "CorvellaApp/Settings/ThirdPartySection.h"
#include "CorvellaApp/Settings/UpdatesSection.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace corvella {

// The login item state is computed from the member dependencies_, as the parameter has been moved
// from by then. This relies on dependencies_ being declared before loginItem_ in the class.
SettingsView::SettingsView(SettingsDependencies dependencies, QWidget* parent)
    : QWidget(parent), dependencies_(std::move(dependencies)),
      loginItem_(GeneralSection::initialState(dependencies_)) {
    setObjectName(QStringLiteral("settingsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("settingsScrollArea"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_);
    build();
    followLanguage(*this, [this] { build(); });
}

void SettingsView::build() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    layout->addWidget(new PermissionsSection(dependencies_.permissions, content));
    layout->addWidget(new AppearanceSection(dependencies_, content));
    layout->addWidget(new MenuBarSection(dependencies_, content));
    layout->addWidget(new GeneralSection(dependencies_, loginItem_, content));
    layout->addWidget(new CleanupScheduleSection(dependencies_, content));
    layout->addWidget(new SystemAlertsSection(dependencies_, content));
    // Reassigned on every build, so that showEvent refreshes the section now on the page and not
    // one waiting to be deleted.
    updates_ = new UpdatesSection(dependencies_.updater, content);
    layout->addWidget(updates_);
    layout->addWidget(new ThirdPartySection(content));
    layout->addStretch(1);

    // The old sections go later: the click that changed the language may still be on its way out
    // of one of their buttons.
    if (QWidget* old = scroll_->takeWidget()) {
        // takeWidget hands ownership to the caller, so the old content must be deleted here. Left
        // in place, it would be deleted at once by setWidget. On the first build there is none.
        old->hide();
        old->deleteLater();
    }
    scroll_->setWidget(content);
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they do not trigger the refreshes below.
    if (event->spontaneous())
        return;
    updates_->refresh();
    dependencies_.permissions.refresh();
    dependencies_.viewModel.refreshLastRun();
}

} // namespace corvella
