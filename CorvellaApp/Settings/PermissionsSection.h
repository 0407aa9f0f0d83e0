#pragma once

#include <QGroupBox>

class QLabel;

namespace corvella {

class Permissions;

// The "Permissions" section: whether Accessibility and Screen Recording are granted, redrawn as soon
// as `Permissions` notices a change. There is nothing on this system that grants them on request
// (an X11 session gives them to every program, Wayland to none), so the rows show the state only,
// and while one is missing the footer says what it depends on.
class PermissionsSection : public QGroupBox {
    Q_OBJECT

public:
    explicit PermissionsSection(Permissions& permissions, QWidget* parent = nullptr);

private:
    struct Row {
        QLabel* mark;
        QLabel* state;
    };
    Row addRow(const char* name, const QString& title, const QString& detail);
    void render();

    Permissions& permissions_;
    Row accessibility_;
    Row screenRecording_;
    QLabel* footer_;
};

} // namespace corvella
