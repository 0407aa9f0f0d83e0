/*
 * Lays out a section's symbol, title and optional control in one row, and offers the title's
 * caption style as a static helper for other labels.
 */
#include "CorvellaApp/Widgets/ToolsSectionHeader.h"

#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace corvella {

namespace {

constexpr int symbolSize = 14;
constexpr double captionScale = 0.85;

} // namespace

ToolsSectionHeader::ToolsSectionHeader(std::string_view symbol, const QString& title, QWidget* control,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("toolsSectionHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("toolsSectionSymbol"));
    showSymbol(icon, symbol, symbolSize);
    row->addWidget(icon, 0, Qt::AlignVCenter);

    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("toolsSectionTitle"));
    makeSecondaryCaption(*title_, true);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    // Comes after the stretch, which pushes the control to the trailing edge; with a null control
    // the row simply ends in empty space.
    if (control) {
        control->setParent(this);
        row->addWidget(control, 0, Qt::AlignVCenter);
    }
}

// Scales the size the label has at the moment, so call it once per label: 10 points become 8.5,
// and a second call would make them 7.225.
void ToolsSectionHeader::makeSecondaryCaption(QLabel& label, bool medium) {
    QFont font = label.font();
    font.setPointSizeF(font.pointSizeF() * captionScale);
    if (medium)
        font.setWeight(QFont::Medium);
    label.setFont(font);
    // The palette's secondary colour, taken as it is drawn: it follows a change of palette.
    label.setForegroundRole(QPalette::PlaceholderText);
}

} // namespace corvella
