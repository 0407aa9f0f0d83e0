#include "CorvellaApp/Cleanup/CleanupWidgets.h"

#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace corvella::CleanupWidgets {

QLabel* makePermanentBadge(QWidget* parent) {
    auto* badge = new QLabel(QCoreApplication::translate("corvella::CleanupWidgets", "Permanent"), parent);
    badge->setObjectName(QStringLiteral("permanentBadge"));
    QFont font = badge->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    font.setWeight(QFont::Medium);
    badge->setFont(font);
    badge->setStyleSheet(QStringLiteral(
        "QLabel { color: #d70015; background: rgba(255, 59, 48, 38); border-radius: 6px; padding: 1px 5px; }"));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

QWidget* makeSpinner(QWidget* parent) {
    auto* spinner = new QProgressBar(parent);
    spinner->setObjectName(QStringLiteral("spinner"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 10);
    return spinner;
}

QWidget* makePlaceholder(const char* symbol, const QString& title, const QString& description, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("placeholder"));
    auto* layout = new QVBoxLayout(box);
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
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(title);
    box->setInformativeText(message);
    QPushButton* accept = box->addButton(action, QMessageBox::DestructiveRole);
    accept->setObjectName(QStringLiteral("confirmAction"));
    QPushButton* cancel =
        box->addButton(QCoreApplication::translate("corvella::CleanupWidgets", "Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    box->setDefaultButton(cancel);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [accept, onAccept = std::move(onAccept)](QAbstractButton* clicked) {
                         if (clicked == accept && onAccept)
                             onAccept();
                     });
    box->open();
    return box;
}

void setRedacted(QLabel* label, bool redacted) {
    if (label->property("redacted").toBool() == redacted && label->property("redacted").isValid())
        return;
    label->setProperty("redacted", redacted);
    label->setStyleSheet(redacted ? QStringLiteral("QLabel { color: transparent; background: palette(mid); "
                                                   "border-radius: 3px; }")
                                  : QString());
}

} // namespace corvella::CleanupWidgets
