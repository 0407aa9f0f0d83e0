#pragma once

#include <QObject>

#include <cstdint>

class QMessageBox;
class QWidget;

namespace corvella {

struct AppUsage;
struct ProcessUsage;

namespace host {
class ProcessSignals;
class ProcessTable;
} // namespace host

// The actions behind the processes card's context menus: quitting an application, and sending the
// terminate or kill signal to a process. Each asks first in a warning box opened over `parent`, and
// acts only on its first button. A signal goes only to the process the row was listed for: its name
// and start time are read before asking and the start time again before sending, so a process id
// handed to another program meanwhile gets nothing. Nothing is reported after acting; the card shows
// the outcome at its next refresh.
class ProcessActions : public QObject {
    Q_OBJECT

public:
    ProcessActions(host::ProcessSignals& processSignals, const host::ProcessTable& processTable, std::int32_t ownPid,
                   QObject* parent = nullptr);

    // Asks whether to quit (or force quit) the application. Returns the box it opened.
    QMessageBox* confirmQuit(const AppUsage& app, bool force, QWidget* parent);
    // Asks whether to send `signal` to the process, or says it cannot be quit from here. Returns
    // the box it opened; none for the process ids never signalled from here.
    QMessageBox* confirmSignal(int signal, const ProcessUsage& process, QWidget* parent);

private:
    host::ProcessSignals& processSignals_;
    const host::ProcessTable& processTable_;
    std::int32_t ownPid_;
};

} // namespace corvella
