#pragma once

#include <QLabel>

namespace corvella {

// A one-line label that keeps its whole text but, when it is too narrow, shows it cut with "…"
// (in the middle by default, at the end for names) and the whole text in its tooltip. text() is
// always the whole text.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideMiddle);

    // The text as it is drawn at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
};

} // namespace corvella
