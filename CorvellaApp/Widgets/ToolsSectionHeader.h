#pragma once

#include <QWidget>

#include <string_view>

class QLabel;

namespace corvella {

// The row that opens each section of the panel's Tools tab: a small symbol and the section's
// title in a muted caption, a flexible space, then the section's main control at the trailing edge.
class ToolsSectionHeader final : public QWidget {
    Q_OBJECT
public:
    // The header takes `control` as its child.
    ToolsSectionHeader(std::string_view symbol, const QString& title, QWidget* control,
                       QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }

    // Gives a label the muted caption look of the tab's secondary lines.
    static void makeSecondaryCaption(QLabel& label, bool medium = false);

private:
    QLabel* title_;
};

} // namespace corvella
