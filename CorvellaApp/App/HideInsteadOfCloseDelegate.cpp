/*
 * Filters the close events of attached windows and hides the application instead. A property on
 * the window names its delegate, which makes a repeated attach() harmless.
 */
#include "CorvellaApp/App/HideInsteadOfCloseDelegate.h"

#include "CorvellaApp/App/ApplicationShell.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace corvella {

namespace {
constexpr const char* delegateProperty = "corvellaHideInsteadOfCloseDelegate";
}

HideInsteadOfCloseDelegate::HideInsteadOfCloseDelegate(ApplicationShell& shell, QObject* parent)
    : QObject(parent), shell_(shell) {}

void HideInsteadOfCloseDelegate::attach(QWidget* window) {
    if (!window || isAttached(window))
        return;
    window->setProperty(delegateProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    window->installEventFilter(this);
}

bool HideInsteadOfCloseDelegate::isAttached(const QWidget* window) const {
    return window && window->property(delegateProperty).value<QObject*>() == this;
}

bool HideInsteadOfCloseDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Close || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* window = static_cast<QWidget*>(watched);
    // Ignoring the event tells Qt that the close was refused, and returning true below keeps the
    // window's own handler from seeing it.
    event->ignore();
    // The window goes first: ApplicationShell::hide() records only visible windows, so this one is
    // not among those unhide() shows again.
    window->hide();
    shell_.hide();
    shell_.setActivationPolicy(ApplicationShell::ActivationPolicy::accessory);
    return true;
}

} // namespace corvella
