#pragma once

#include "Host/Simulated/SimulatedCommandRunner.h"

namespace corvella::test {

// Developer tools as a script: the simulated host's command runner.
using ScriptedCommands = host::SimulatedCommandRunner;

} // namespace corvella::test
