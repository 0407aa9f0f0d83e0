/*
 * Shows two permission states as rows with a coloured mark and a word, plus a footer that explains
 * where the permissions come from. The constructor builds the fixed parts once through addRow and
 * keeps the labels that vary. From then on render alone rewrites those labels from the Permissions
 * object, once at the end of construction and again on either of its change signals.
 */
#include "CorvellaApp/Settings/PermissionsSection.h"

#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/SettingsRowParts.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvella {

PermissionsSection::PermissionsSection(Permissions& permissions, QWidget* parent)
    : QGroupBox(tr("Permissions"), parent), permissions_(permissions) {
    setObjectName(QStringLiteral("settingsPermissionsSection"));
    // The layout installs itself on the group box; addRow and the footer reach it through
    // layout(), so it has to exist before them.
    new QVBoxLayout(this);
    accessibility_ =
        addRow("settingsAccessibilityRow", tr("Accessibility"),
               tr("Lets Corvella switch windows, pin windows above the others and paste from the "
                  "clipboard history."));
    screenRecording_ =
        addRow("settingsScreenRecordingRow", tr("Screen Recording"),
               tr("Used only for window thumbnails in the switcher. Nothing is recorded or saved."));
    footer_ = makeCaptionLabel(tr("These permissions are given by an X11 session. Under Wayland, or "
                                  "without a display, the features that need them stay off."),
                               this);
    footer_->setObjectName(QStringLiteral("settingsPermissionsFooter"));
    layout()->addWidget(footer_);

    connect(&permissions_, &Permissions::accessibilityChanged, this, &PermissionsSection::render);
    connect(&permissions_, &Permissions::screenRecordingChanged, this, &PermissionsSection::render);
    // Comes last because render writes to both rows and to the footer.
    render();
}

// Builds one row, mark on the left, title over detail in the middle, state on the right, and
// returns only the two labels that render changes. The widgets belong to the row and the row to
// the section, so the returned pointers own nothing.
PermissionsSection::Row PermissionsSection::addRow(const char* name, const QString& title,
                                                   const QString& detail) {
    auto* row = new QWidget(this);
    row->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* mark = new QLabel(row);
    mark->setObjectName(QStringLiteral("mark"));
    layout->addWidget(mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QLabel(title, row));
    texts->addWidget(makeCaptionLabel(detail, row));
    layout->addLayout(texts, 1);
    auto* state = new QLabel(row);
    state->setObjectName(QStringLiteral("state"));
    state->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(state, 0, Qt::AlignTop);
    // The local variable named layout hides the member function, hence the explicit this.
    this->layout()->addWidget(row);
    return {mark, state};
}

void PermissionsSection::render() {
    const auto show = [this](const Row& row, bool granted) {
        showSymbol(row.mark, granted ? "checkmark.circle.fill" : "exclamationmark.circle.fill", 16,
                   granted ? QColor(0x34, 0xA8, 0x53) : QColor(0xFF, 0x95, 0x00));
        row.mark->setProperty("tone", granted ? QStringLiteral("green") : QStringLiteral("orange"));
        row.state->setText(granted ? tr("Allowed") : tr("Not allowed"));
    };
    show(accessibility_, permissions_.accessibility());
    show(screenRecording_, permissions_.screenRecording());
    // One missing permission is enough to keep the footer: it goes only when both are granted.
    footer_->setVisible(!(permissions_.accessibility() && permissions_.screenRecording()));
}

} // namespace corvella
