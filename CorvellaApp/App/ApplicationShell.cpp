/*
 * Keeps the activation policy and the hidden state, and announces only real changes of either.
 * Hiding records the windows it took away, and unhiding shows that record again.
 */
#include "CorvellaApp/App/ApplicationShell.h"

#include <QApplication>
#include <QWidget>

namespace corvella {

ApplicationShell::ApplicationShell(QObject* parent) : QObject(parent) {}

void ApplicationShell::setActivationPolicy(ActivationPolicy policy) {
    if (policy == policy_)
        return;
    policy_ = policy;
    emit activationPolicyChanged(policy);
}

void ApplicationShell::hide() {
    if (hidden_)
        return;
    hidden_ = true;
    hiddenWindows_.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // A window already out of sight is not recorded, so unhide() will not bring it up.
        if (!window->isVisible())
            continue;
        hiddenWindows_.append(window);
        window->hide();
    }
    emit hiddenChanged(true);
}

void ApplicationShell::unhide() {
    if (!hidden_)
        return;
    hidden_ = false;
    // The member list is emptied before anything is shown, so a hide() called during show() cannot
    // alter the list being walked.
    const QList<QPointer<QWidget>> windows = std::exchange(hiddenWindows_, {});
    // A window destroyed while hidden has become a null QPointer and is passed over.
    for (const QPointer<QWidget>& window : windows)
        if (window)
            window->show();
    emit hiddenChanged(false);
}

} // namespace corvella
