#pragma once
// What keeps the machine up while the terminal front end runs an update: the logind inhibitor
// lock on Linux. None on Windows: a console program cannot refuse the console's closing, and
// the tool does not hold off logoff or shutdown from a terminal; the update stops cleanly there
// instead, as the second Ctrl-C stops it (CScopedInterruptHandlers).
#include "app/ShutdownBlocker.h"

#include <memory>

std::unique_ptr<IShutdownBlocker> MakeTerminalShutdownBlocker();
