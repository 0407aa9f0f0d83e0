/*
 * Builds one list row whose parts are filled in later through setters, so the same row serves
 * lists with and without an opener or a detail line. The path given at construction stays with the
 * row and tells its owner which item it stands for. A change of the tick box goes out as the row's
 * toggled signal, while setChecked() stays silent. The open and reveal actions are stored as
 * callbacks and looked up when they are used, so they can be set or replaced at a later time.
 */
#include "CorvellaApp/Cleanup/Uninstall/UninstallRow.h"

#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvella {

namespace {

QIcon genericApplicationIcon() {
    return QIcon::fromTheme(QStringLiteral("application-x-executable"), symbolIcon("macwindow"));
}

// An empty style sheet takes the warning colour away again, and the label's own foreground role
// shows once more.
void paint(QLabel* label, bool isWarning) {
    label->setStyleSheet(isWarning ? QStringLiteral("color: #c93400;") : QString());
}

} // namespace

UninstallRow::UninstallRow(const std::string& path, const QString& accessibleName, int iconSize, QWidget* parent,
                           const QString& themeIcon)
    : QWidget(parent), path_(path) {
    setObjectName(QStringLiteral("uninstallRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 5, 24, 5);
    row->setSpacing(10);
    tick_ = new QCheckBox(this);
    tick_->setObjectName(QStringLiteral("rowTick"));
    tick_->setAccessibleName(accessibleName);
    row->addWidget(tick_);
    auto* icon = new QLabel(this);
    const QFileInfo info(QString::fromStdString(path));
    QIcon fileIcon = info.exists() ? QFileIconProvider().icon(info) : genericApplicationIcon();
    // A theme icon name wins over the file's own icon, even when the file exists.
    if (!themeIcon.isEmpty())
        fileIcon = QIcon::fromTheme(themeIcon, genericApplicationIcon());
    icon->setPixmap(fileIcon.pixmap(iconSize, iconSize));
    row->addWidget(icon);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    // Long names and paths are cut to the row, whole in their tooltips, so its size stays in view.
    title_ = new ElidedLabel(this, Qt::ElideRight);
    title_->setObjectName(QStringLiteral("rowTitle"));
    detail_ = new ElidedLabel(this);
    detail_->setObjectName(QStringLiteral("rowDetail"));
    QFont caption = detail_->font();
    // The caption is scaled from the label's own font: 10 points become 8.5.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    detail_->setFont(caption);
    detail_->setForegroundRole(QPalette::PlaceholderText);
    lines->addWidget(title_);
    lines->addWidget(detail_);
    row->addLayout(lines, 1);
    spinner_ = CleanupWidgets::makeSpinner(this);
    row->addWidget(spinner_);
    size_ = new QLabel(this);
    size_->setObjectName(QStringLiteral("rowSize"));
    size_->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(size_);
    connect(tick_, &QCheckBox::toggled, this, &UninstallRow::toggled);
}

// Sets the tick with the box's signals blocked, so an owner copying its state into the row gets no
// toggled signal back.
void UninstallRow::setChecked(bool checked) {
    const QSignalBlocker blocker(tick_);
    tick_->setChecked(checked);
}

void UninstallRow::setTitle(const QString& text, bool isWarning) {
    title_->setText(text);
    paint(title_, isWarning);
}

// An empty text hides the line, so that it takes no height in the row.
void UninstallRow::setDetail(const QString& text, bool isWarning) {
    detail_->setText(text);
    detail_->setVisible(!text.isEmpty());
    paint(detail_, isWarning);
}

// Exchanges the fonts of the two lines; the caption font is read first because the next line
// overwrites it. Call it once per row: a second call would swap the fonts back but leave the
// colour roles as they are.
void UninstallRow::useCaptionTitle() {
    const QFont caption = detail_->font();
    detail_->setFont(title_->font());
    detail_->setForegroundRole(QPalette::WindowText);
    title_->setFont(caption);
    title_->setForegroundRole(QPalette::PlaceholderText);
}

// The spinner and the size take turns: no text shows the spinner, and a text, even an empty one,
// shows the label.
void UninstallRow::setSize(const std::optional<QString>& text, const QString& tooltip) {
    spinner_->setVisible(!text);
    size_->setVisible(text.has_value());
    size_->setText(text.value_or(QString()));
    size_->setToolTip(tooltip);
}

// The button is made on the first call and placed at the end of the row. Later calls replace the
// title, the names and the action without a second connection, because the click handler reads
// `opener_` when it runs.
void UninstallRow::setOpener(const QString& menuTitle, const QString& accessibleName, std::function<void()> open) {
    openTitle_ = menuTitle;
    opener_ = std::move(open);
    if (!open_) {
        open_ = new QToolButton(this);
        open_->setObjectName(QStringLiteral("rowOpen"));
        open_->setAutoRaise(true);
        open_->setText(QStringLiteral("›"));
        layout()->addWidget(open_);
        connect(open_, &QToolButton::clicked, this, [this] {
            if (opener_)
                opener_();
        });
    }
    open_->setToolTip(menuTitle);
    open_->setAccessibleName(accessibleName);
}

// The menu is built afresh for each request, so it matches the callbacks set at that moment. With
// neither of them set, no menu opens.
void UninstallRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    if (opener_)
        menu.addAction(openTitle_, this, [this] { opener_(); });
    if (reveal_)
        menu.addAction(tr("Show in File Manager"), this, [this] { reveal_(); });
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

} // namespace corvella
