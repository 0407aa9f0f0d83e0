/*
 * Builds one row of the background items list and turns clicks on it into signals. The constructor
 * fills the widgets once from its own copy of the row, asking BackgroundItemsRows which title,
 * status and control fit; nothing here updates them later, so changed data needs a new row widget.
 * The button and the check box change nothing in the system themselves: they emit that copy for a
 * receiver to act on. The context menu acts directly, through the workspace and the pasteboard
 * given to the constructor.
 */
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemRow.h"

#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsRows.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "CorvellaCore/Domain/ByteCountText.h"
#include "Host/Pasteboard.h"
#include "Host/Workspace.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

using Status = BackgroundItemsRows::Status;

// The workspace and the pasteboard are kept as references, so both must outlive the row; `row`
// itself is copied and may go once the constructor returns.
BackgroundItemRow::BackgroundItemRow(const Row& row, host::Workspace& workspace, host::Pasteboard& pasteboard,
                                     QWidget* parent)
    : QWidget(parent), row_(row), workspace_(workspace), pasteboard_(pasteboard) {
    setObjectName(QStringLiteral("backgroundItemRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(10);

    auto* icon = new QLabel(this);
    // Without an owner path there is no file to take an icon from, so the theme's executable icon
    // stands in.
    const QIcon picture = row.ownerPath ? QFileIconProvider().icon(QFileInfo(QString::fromStdString(*row.ownerPath)))
                                        : QIcon::fromTheme(QStringLiteral("application-x-executable"));
    icon->setPixmap(picture.pixmap(24, 24));
    layout->addWidget(icon);

    // Long titles, labels and paths are cut to the row, whole in their tooltips, so the row's switch
    // or button stays in view.
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    auto* title = new ElidedLabel(this, Qt::ElideRight);
    title->setText(QString::fromStdString(BackgroundItemsRows::title(row)));
    title->setObjectName(QStringLiteral("rowTitle"));
    text->addWidget(title);
    auto* detail = new ElidedLabel(this);
    detail->setText(QString::fromStdString(row.item.label) + QStringLiteral(" \u00B7 ") + scopeText(row.item.scope));
    detail->setObjectName(QStringLiteral("rowDetail"));
    QFont small = detail->font();
    // Scaled from the font the label has now, so it follows the application's font size: 10 points
    // become 8.5. The status line takes the same font.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    detail->setFont(small);
    // Disabling a label dims it through the palette, so the shade follows the theme; the quieter
    // statuses below use the same means.
    detail->setEnabled(false);
    text->addWidget(detail);
    auto* status = new ElidedLabel(this);
    status->setText(statusText(row));
    status->setObjectName(QStringLiteral("rowStatus"));
    status->setFont(small);
    // There is no default case, so the compiler can warn when a status is added without a look of
    // its own.
    switch (BackgroundItemsRows::status(row)) {
    case Status::programGone:
        status->setStyleSheet(QStringLiteral("color: #c66a00;"));
        break;
    case Status::running:
    case Status::runningWithMemory:
        status->setStyleSheet(QStringLiteral("color: #2e8b3a;"));
        break;
    case Status::turnedOff:
    case Status::stateUnknown:
    case Status::notRunning:
        status->setEnabled(false);
        break;
    }
    text->addWidget(status);
    // The stretch of 1 gives the spare width to the text column, which keeps the control at the
    // row's trailing edge.
    layout->addLayout(text, 1);

    switch (BackgroundItemsRows::control(row)) {
    case BackgroundItemsRows::Control::moveToTrash: {
        auto* button = new QPushButton(tr("Move to Trash…"), this);
        button->setObjectName(QStringLiteral("moveToTrashButton"));
        connect(button, &QPushButton::clicked, this, [this] { emit moveToTrashRequested(row_); });
        layout->addWidget(button);
        break;
    }
    case BackgroundItemsRows::Control::toggle: {
        auto* toggle = new QCheckBox(this);
        toggle->setObjectName(QStringLiteral("enabledSwitch"));
        // Set before the signal is connected: in the other order, building a row for an enabled
        // item would already emit enabledToggled and ask for a change nobody made. The tick
        // follows `isDisabled` alone, not whether the item is running.
        toggle->setChecked(!row.isDisabled);
        // The check box has no text of its own, so screen readers are given the row's title.
        toggle->setAccessibleName(title->text());
        connect(toggle, &QCheckBox::toggled, this, [this](bool on) { emit enabledToggled(on, row_); });
        layout->addWidget(toggle);
        break;
    }
    case BackgroundItemsRows::Control::none:
        break;
    }
}

QString BackgroundItemRow::scopeText(LaunchItem::Scope scope) {
    switch (scope) {
    case LaunchItem::Scope::userAgent:
        return tr("your agent");
    case LaunchItem::Scope::globalAgent:
        return tr("agent for every user");
    case LaunchItem::Scope::globalDaemon:
        return tr("system daemon");
    case LaunchItem::Scope::appAgent:
        return tr("registered by the app");
    case LaunchItem::Scope::appDaemon:
        return tr("system daemon registered by the app");
    case LaunchItem::Scope::userUnit:
        return tr("your service");
    case LaunchItem::Scope::globalUserUnit:
        return tr("service for every user");
    case LaunchItem::Scope::systemUnit:
        return tr("system service");
    case LaunchItem::Scope::userAutostart:
        return tr("your autostart entry");
    case LaunchItem::Scope::globalAutostart:
        return tr("autostart entry for every user");
    }
    // Reached only by a scope that no case above handles; the detail line then ends after the dot.
    return {};
}

QString BackgroundItemRow::statusText(const Row& row) {
    switch (BackgroundItemsRows::status(row)) {
    case Status::programGone:
        // A missing program path leaves the text ending after the colon instead of throwing.
        return tr("Its program is gone: %1").arg(QString::fromStdString(row.item.programPath.value_or("")));
    case Status::turnedOff:
        return tr("Turned off");
    case Status::stateUnknown:
        return tr("State unknown");
    case Status::notRunning:
        return tr("Not running");
    case Status::running:
        return tr("Running");
    case Status::runningWithMemory:
        return tr("Running · %1").arg(QString::fromStdString(ByteCountText::format(row.memoryBytes.value_or(0))));
    }
    return {};
}

void BackgroundItemRow::contextMenuEvent(QContextMenuEvent* event) {
    // popup() returns while the menu is still open, so the menu lives on the heap. It deletes
    // itself on closing, and as a child of the row it goes with the row if that is destroyed
    // first.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Show in File Manager"), this,
                    [this, path = row_.item.plistPath] { (void)workspace_.revealInFileManager(path); });
    menu->addAction(tr("Copy Label"), this, [this, label = row_.item.label] {
        // The bytes are the label's characters without a terminating zero: a label of six ASCII
        // letters gives six bytes.
        pasteboard_.write(
            {host::PasteboardData{std::string(host::PasteboardType::string),
                                  std::vector<std::uint8_t>(label.begin(), label.end())}});
    });
    menu->popup(event->globalPos());
}

} // namespace corvella
