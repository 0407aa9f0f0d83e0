/*
 * Builds the small widgets the cleanup page shares: a badge, a spinner, a placeholder, a
 * confirmation box and a blanked-out label. The functions that make a widget give it the parent
 * passed in and set object names by which other code can find its parts. The badge is the one that
 * goes on working after it is made: an event filter repaints it when the palette around it
 * changes. The confirmation box answers later through a callback, not through its return value.
 */
#include "CorvellaApp/Cleanup/CleanupWidgets.h"

#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace corvella::CleanupWidgets {

namespace {

// Mixes each channel as tint * alpha + ground * (1 - alpha) and returns an opaque colour. The
// light scheme's red (255, 59, 48) at 0.15 over white gives about (255, 226, 224).
QColor over(const QColor& tint, double alpha, const QColor& ground) {
    return QColor::fromRgbF(static_cast<float>(tint.redF() * alpha + ground.redF() * (1 - alpha)),
                            static_cast<float>(tint.greenF() * alpha + ground.greenF() * (1 - alpha)),
                            static_cast<float>(tint.blueF() * alpha + ground.blueF() * (1 - alpha)));
}

// Reads the parent's palette and not the badge's own, which the badge's style sheet can affect.
// Without a parent it falls back to a default palette.
void paintBadge(QLabel* badge) {
    const QWidget* host = badge->parentWidget();
    const BadgeColors colors = permanentBadgeColors(host ? host->palette() : QPalette());
    const QString sheet = QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 1px 5px; }")
                              .arg(colors.text.name(), colors.background.name());
    // Setting the same sheet again would only bring another palette change.
    if (badge->styleSheet() != sheet)
        badge->setStyleSheet(sheet);
}

// Paints the badge anew when the palette around it changes (a light or dark scheme chosen while
// it shows).
class BadgeRepainter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter watches both the badge and its parent, and parent() here is the badge, as the
        // repainter's owner. The badge's own PaletteChange is left out because setting its sheet
        // causes one, which would call for another repaint.
        if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ParentChange ||
            (event->type() == QEvent::PaletteChange && watched != parent()))
            paintBadge(static_cast<QLabel*>(parent()));
        // False lets the event go on to the widget, which still has to handle it.
        return false;
    }
};

} // namespace

BadgeColors permanentBadgeColors(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    // Lightness runs from 0 to 255, so 128 splits the range in the middle.
    const bool dark = window.lightness() < 128;
    // The system's red, lighter where the window is dark; the ground is that red, faint, over the
    // window.
    const QColor red = dark ? QColor(255, 105, 97) : QColor(255, 59, 48);
    // The tint is stronger on a dark window, 22% against 15%.
    return {dark ? QColor(255, 170, 164) : QColor(176, 0, 16), over(red, dark ? 0.22 : 0.15, window)};
}

QLabel* makePermanentBadge(QWidget* parent) {
    auto* badge = new QLabel(QCoreApplication::translate("corvella::CleanupWidgets", "Permanent"), parent);
    badge->setObjectName(QStringLiteral("permanentBadge"));
    QFont font = badge->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    font.setWeight(QFont::Medium);
    badge->setFont(font);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    paintBadge(badge);
    // Owned by the badge, so it goes away with it, and paintBadge gets the badge back through that
    // ownership.
    auto* repainter = new BadgeRepainter(badge);
    badge->installEventFilter(repainter);
    if (parent)
        parent->installEventFilter(repainter);
    return badge;
}

QWidget* makeSpinner(QWidget* parent) {
    auto* spinner = new QProgressBar(parent);
    spinner->setObjectName(QStringLiteral("spinner"));
    // An equal minimum and maximum of 0 puts the bar in its busy mode, with no progress to report.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 10);
    return spinner;
}

QWidget* makePlaceholder(const char* symbol, const QString& title, const QString& description, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("placeholder"));
    auto* layout = new QVBoxLayout(box);
    // This stretch and the one at the end share the spare height, which keeps the content in the
    // middle.
    layout->addStretch();
    auto* icon = new QLabel(box);
    showSymbol(icon, symbol, 40);
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* heading = new QLabel(title, box);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* detail = new QLabel(description, box);
    // The old downloads tab looks this label up by its object name to put an error text in it, so
    // the two names must stay the same.
    detail->setObjectName(QStringLiteral("placeholderDescription"));
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignCenter);
    detail->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(detail);
    layout->addStretch();
    return box;
}

QMessageBox* confirm(QWidget* parent, const QString& title, const QString& message, const QString& action,
                     std::function<void()> onAccept) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("confirmation"));
    // The box deletes itself on closing, so the pointer returned below must not be used after
    // that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(title);
    box->setInformativeText(message);
    QPushButton* accept = box->addButton(action, QMessageBox::DestructiveRole);
    accept->setObjectName(QStringLiteral("confirmAction"));
    QPushButton* cancel =
        box->addButton(QCoreApplication::translate("corvella::CleanupWidgets", "Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    // Enter picks Cancel unless the user moves to the other button, so a stray key press destroys
    // nothing.
    box->setDefaultButton(cancel);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [accept, onAccept = std::move(onAccept)](QAbstractButton* clicked) {
                         // Cancel and closing the box leave the callback alone, and an empty
                         // callback is allowed.
                         if (clicked == accept && onAccept)
                             onAccept();
                     });
    // Returns at once while the box is still showing, so a caller must put what depends on the
    // answer in `onAccept`.
    box->open();
    return box;
}

void setRedacted(QLabel* label, bool redacted) {
    // A label that never had the property reads as false, so validity is checked too: the first
    // call gets through even for false. Later calls with the same value skip setting the style
    // sheet again.
    if (label->property("redacted").toBool() == redacted && label->property("redacted").isValid())
        return;
    label->setProperty("redacted", redacted);
    // The text stays in the label and is only drawn transparent. Turning this off clears the
    // label's whole style sheet, including one set elsewhere.
    label->setStyleSheet(redacted ? QStringLiteral("QLabel { color: transparent; background: palette(mid); "
                                                   "border-radius: 3px; }")
                                  : QString());
}

} // namespace corvella::CleanupWidgets
