#pragma once

#include <QLabel>

namespace corvella {

// A one-line label that keeps its whole text but, when it is too narrow, shows it with the
// middle replaced by an ellipsis. text() is always the whole text.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as it is drawn at the current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvella
