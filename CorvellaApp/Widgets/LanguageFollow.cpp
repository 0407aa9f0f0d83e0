#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <utility>

namespace corvella {

namespace {

// A child of the widget that watches its events; it ends with the widget.
class LanguageFollower final : public QObject {
public:
    LanguageFollower(QWidget& widget, std::function<void()> retranslate)
        : QObject(&widget), retranslate_(std::move(retranslate)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::LanguageChange)
            retranslate_();
        return false;
    }

private:
    std::function<void()> retranslate_;
};

} // namespace

void followLanguage(QWidget& widget, std::function<void()> retranslate) {
    new LanguageFollower(widget, std::move(retranslate));
}

} // namespace corvella
