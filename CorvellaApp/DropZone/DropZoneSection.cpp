/*
 * Lays out a header with a small button above a shortcut hint, and keeps the button's title in
 * step with the shelf. A click runs the close callback, then toggles the controller. It does not
 * touch the title itself: that follows from the controller's visibility signal through render(),
 * which reads the state afresh each time.
 */
#include "CorvellaApp/DropZone/DropZoneSection.h"

#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/Widgets/ShortcutHintLabel.h"
#include "CorvellaApp/Widgets/ToolsSectionHeader.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

DropZoneSection::DropZoneSection(Dependencies dependencies, std::function<void()> closePanel, QWidget* parent)
    : QWidget(parent), dropZone_(dependencies.dropZone), closePanel_(std::move(closePanel)) {
    setObjectName(QStringLiteral("dropZoneSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    toggle_ = new QPushButton;
    toggle_->setObjectName(QStringLiteral("dropZoneToggleButton"));
    QFont small = toggle_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    toggle_->setFont(small);
    column->addWidget(new ToolsSectionHeader("tray.and.arrow.down", tr("Drop Zone"), toggle_, this));
    column->addWidget(new ShortcutHintLabel(
        tr("Shake a file as you drag it, drag it to the middle of the screen's top edge, or press %1."),
        HotKeyAction::dropZone, dependencies.hotKeys, dependencies.globalHotKeys, this));

    connect(toggle_, &QPushButton::clicked, this, [this] {
        // The menu-bar panel goes first, so the shelf shows around the pointer over whatever is below.
        if (closePanel_)
            closePanel_();
        dropZone_.toggle();
    });
    // The shelf also shows and hides from its shortcut, the status menu and its own Esc.
    connect(&dropZone_, &DropZoneController::panelVisibleChanged, this, &DropZoneSection::render);
    // The signal reports only later changes, so the first title has to be set here.
    render();
}

QString DropZoneSection::buttonTitle() const {
    return dropZone_.isPanelVisible() ? tr("Hide") : tr("Show");
}

void DropZoneSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Takes the title from the controller again whenever the section appears, rather than relying
    // on the last signal alone.
    render();
}

void DropZoneSection::render() {
    toggle_->setText(buttonTitle());
}

} // namespace corvella
