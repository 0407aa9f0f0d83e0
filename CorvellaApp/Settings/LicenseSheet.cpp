/*
 * Shows the given notices as selectable text above one button that closes the dialog through
 * accept. The constructor builds the widgets once; retranslate sets the title and the button's
 * text, at first directly and later whenever followLanguage calls it. The notices stay as they
 * were passed in.
 */
#include "CorvellaApp/Settings/LicenseSheet.h"

#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

LicenseSheet::LicenseSheet(const QString& notices, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("licenseSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    text_ = new QPlainTextEdit(notices, this);
    text_->setObjectName(QStringLiteral("licenseText"));
    text_->setReadOnly(true);
    // Has to follow setReadOnly, which sets the interaction flags itself and would undo the
    // keyboard selection asked for here.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->document()->setDocumentMargin(16);
    // A font sized in pixels reports a point size of -1, and scaling that would ask for a negative
    // size, so such a font is left alone. A 10 point font becomes 8.5.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    text_->setFont(font);
    // Tab leaves the text, so the keyboard reaches "Done".
    text_->setTabChangesFocus(true);
    layout->addWidget(text_, 1);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 12, 12, 12);
    row->addStretch(1);
    done_ = new QPushButton(this);
    done_->setObjectName(QStringLiteral("licenseDone"));
    done_->setDefault(true);
    done_->setAutoDefault(true);
    row->addWidget(done_);
    layout->addLayout(row);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
}

void LicenseSheet::retranslate() {
    setWindowTitle(tr("Third-Party Software"));
    done_->setText(tr("Done"));
}

} // namespace corvella
