/*
 * Builds the fixed widgets of the pinning section once, and rebuilds the rows for pinned windows
 * each time something changes. It keeps no pins of its own: render() reads them from the
 * controller and the permissions from their object, and signals from both lead back to it. A click
 * on a row's button travels to the controller's unpin(), whose pinsChanged signal brings render()
 * round again while that click is still being handled.
 */
#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopSection.h"

#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "CorvellaApp/Widgets/PaddedButton.h"
#include "CorvellaApp/Widgets/ShortcutHintLabel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaApp/Widgets/ToolsSectionHeader.h"
#include "CorvellaCore/AlwaysOnTop/AlwaysOnTop.h"
#include "Host/Workspace.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

namespace {

constexpr int iconSide = 18;

// The icon of the application running as `pid`; null when none runs or it has no icon.
QIcon applicationIcon(host::Workspace& workspace, std::int64_t pid) {
    // Goes from the process to its bundle identifier and on to the installed application, since
    // the icon is known only there. A gap at any step gives a null icon, and the row is then built
    // without one.
    const auto app = workspace.application(pid);
    if (!app || !app->bundleIdentifier)
        return {};
    const auto installed = workspace.installedApplication(*app->bundleIdentifier);
    if (!installed || installed->icon.empty())
        return {};
    const QString icon = QString::fromStdString(installed->icon);
    // The icon is either a file path or a theme name: /opt/a/icon.png is loaded from disk, while
    // text-editor is looked up in the icon theme. A path whose file is gone gives a null icon.
    if (QFileInfo(icon).isAbsolute())
        return QFileInfo::exists(icon) ? QIcon(icon) : QIcon();
    return QIcon::fromTheme(icon);
}

} // namespace

AlwaysOnTopSection::AlwaysOnTopSection(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), dependencies_(std::move(dependencies)) {
    setObjectName(QStringLiteral("alwaysOnTopSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    pinButton_ = new PaddedButton(tr("Pin Window in Front"));
    pinButton_->setObjectName(QStringLiteral("pinWindowButton"));
    QFont small = pinButton_->font();
    // Scaled from the button's own font, so it follows the platform's text size.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    pinButton_->setFont(small);
    column->addWidget(new ToolsSectionHeader("pin", tr("Always on Top"), pinButton_, this));

    warning_ = new QPushButton(symbolIcon("exclamationmark.triangle.fill"),
                               tr("Needs Accessibility and Screen Recording"), this);
    warning_->setObjectName(QStringLiteral("pinPermissionWarning"));
    warning_->setFlat(true);
    warning_->setCursor(Qt::PointingHandCursor);
    warning_->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(255, 149, 0); border: none; text-align: left; padding: 0; }"));
    QFont caption = warning_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    warning_->setFont(caption);
    column->addWidget(warning_);

    hint_ = new ShortcutHintLabel(tr("Press %1 to keep the window you're using above the others."),
                                  HotKeyAction::pinWindow, dependencies_.hotKeys, dependencies_.globalHotKeys,
                                  this);
    hint_->setObjectName(QStringLiteral("pinHint"));
    hint_->setWordWrap(true);
    ToolsSectionHeader::makeSecondaryCaption(*hint_);
    column->addWidget(hint_);

    rows_ = new QWidget(this);
    rows_->setObjectName(QStringLiteral("pinRows"));
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(4);
    column->addWidget(rows_);

    connect(pinButton_, &QPushButton::clicked, this, [this] {
        if (dependencies_.toggleWindowInFront)
            dependencies_.toggleWindowInFront();
        else
            dependencies_.alwaysOnTop.toggleFrontWindow();
    });
    connect(warning_, &QPushButton::clicked, this, [this] {
        if (dependencies_.showToolsPage)
            dependencies_.showToolsPage();
    });
    // All three signals lead to the same full redraw, so their order doesn't matter. The receiver
    // is this widget, so Qt drops the connections when it is destroyed.
    connect(&dependencies_.alwaysOnTop, &AlwaysOnTopController::pinsChanged, this, &AlwaysOnTopSection::render);
    connect(&dependencies_.permissions, &Permissions::accessibilityChanged, this, &AlwaysOnTopSection::render);
    connect(&dependencies_.permissions, &Permissions::screenRecordingChanged, this, &AlwaysOnTopSection::render);
    // Signals tell only of changes, so the first state is drawn here, after every widget that
    // render() touches has been made.
    render();
}

void AlwaysOnTopSection::render() {
    const bool permitted =
        dependencies_.permissions.accessibility() && dependencies_.permissions.screenRecording();
    const auto& pins = dependencies_.alwaysOnTop.pins();
    // The warning and the hint are never both visible: without permission only the warning shows,
    // with permission and no pins only the hint, and with pins neither. The rows' unpin buttons
    // stay usable in each case.
    warning_->setVisible(!permitted);
    hint_->setVisible(permitted && pins.empty());
    pinButton_->setEnabled(permitted && pins.size() < AlwaysOnTop::limit);

    // A row's own unpin button may be what led here: old rows go once the click is over.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so the two are disposed of
        // separately.
        if (QWidget* old = item->widget()) {
            // Hidden and detached right away, so that until its deletion the old row neither shows
            // nor is found under the same object name as its replacement.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    for (const AlwaysOnTopController::Pin& pin : pins) {
        auto* row = new QWidget(rows_);
        row->setObjectName(QStringLiteral("pinRow_%1").arg(pin.windowID));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        // Without an icon no label is added, so the title starts at the left edge instead of after
        // a gap.
        if (const QIcon icon = applicationIcon(dependencies_.workspace, pin.pid); !icon.isNull()) {
            auto* image = new QLabel(row);
            image->setObjectName(QStringLiteral("pinIcon"));
            image->setPixmap(icon.pixmap(iconSide, iconSide));
            image->setFixedSize(iconSide, iconSide);
            layout->addWidget(image);
        }
        const QString title = QString::fromStdString(pin.title);
        auto* label = new ElidedLabel(row);
        label->setObjectName(QStringLiteral("pinTitle"));
        label->setText(title);
        // The stretch gives the title all spare width and keeps the unpin button at the right.
        layout->addWidget(label, 1);
        auto* unpin = new QPushButton(symbolIcon("pin.slash"), QString(), row);
        unpin->setObjectName(QStringLiteral("unpinButton"));
        unpin->setFlat(true);
        unpin->setToolTip(tr("Unpin"));
        unpin->setAccessibleName(tr("Unpin %1").arg(title));
        // Copied for the click handler, because the pin in the controller's list may have moved or
        // gone by then.
        const std::uint32_t windowID = pin.windowID;
        connect(unpin, &QPushButton::clicked, this,
                [this, windowID] { dependencies_.alwaysOnTop.unpin(windowID); });
        layout->addWidget(unpin);
        rowsLayout_->addWidget(row);
    }
    // An empty but visible container would still take up the column's spacing below the hint.
    rows_->setVisible(!pins.empty());
}

} // namespace corvella
