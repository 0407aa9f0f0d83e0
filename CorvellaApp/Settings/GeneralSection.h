#pragma once

#include <QGroupBox>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;

namespace corvella {

struct SettingsDependencies;

// The "General" section: "Launch at Login" over the login item, with a note while the system waits
// for the user's approval and the system's error when a change was refused.
class GeneralSection : public QGroupBox {
    Q_OBJECT

public:
    // What the page knows of the login item while it is on screen.
    struct State {
        bool enabled = false;
        bool needsApproval = false;
        std::optional<QString> error;
    };

    // The state of a page just made: from the login item's current status.
    static State initialState(SettingsDependencies& dependencies);

    GeneralSection(SettingsDependencies& dependencies, State& state, QWidget* parent = nullptr);

    // Turns the login item on or off and updates the state from the outcome.
    void setLoginItem(bool enabled);

private:
    void render();

    SettingsDependencies& dependencies_;
    State& state_;
    QCheckBox* toggle_;
    QWidget* approvalNote_;
    QLabel* error_;
};

} // namespace corvella
