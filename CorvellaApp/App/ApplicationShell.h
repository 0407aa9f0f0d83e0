#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace corvella {

// The application as the desktop sees it: a regular application while its main window shows,
// an accessory one (no window in the task bar) otherwise, and hidden or not. Hiding puts every
// window of the application out of sight; unhiding brings back exactly those windows. Main
// thread only.
class ApplicationShell : public QObject {
    Q_OBJECT
    Q_PROPERTY(corvella::ApplicationShell::ActivationPolicy activationPolicy READ activationPolicy WRITE
                   setActivationPolicy NOTIFY activationPolicyChanged)
    Q_PROPERTY(bool isHidden READ isHidden NOTIFY hiddenChanged)

public:
    enum class ActivationPolicy { regular, accessory };
    Q_ENUM(ActivationPolicy)

    explicit ApplicationShell(QObject* parent = nullptr);

    ActivationPolicy activationPolicy() const { return policy_; }
    void setActivationPolicy(ActivationPolicy policy);

    bool isHidden() const { return hidden_; }
    void hide();
    void unhide();

signals:
    void activationPolicyChanged(corvella::ApplicationShell::ActivationPolicy policy);
    void hiddenChanged(bool hidden);

private:
    ActivationPolicy policy_ = ActivationPolicy::regular;
    bool hidden_ = false;
    QList<QPointer<QWidget>> hiddenWindows_;
};

} // namespace corvella
