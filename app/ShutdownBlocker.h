#pragma once
// Keeps the machine from shutting down, sleeping or ending the user's session while an update
// writes to a device: cut off half-way, the device needs a new update before it works again.
// The application blocks from the moment an update begins until its outcome is known; each
// front end supplies the platform's way to do it (a logind inhibitor lock on Linux, the
// window's shutdown block reason on Windows).
#include <string>

class IShutdownBlocker {
public:
    virtual ~IShutdownBlocker() = default;

    // Asks the system to hold off shutdown, sleep and the end of the session. who names the
    // tool and why says what it does, both in the user's language. Where the system offers no
    // such thing (a container without logind) nothing happens and nothing is said: the update
    // goes on. Called on the worker that runs the update; may wait briefly for the system.
    virtual void Block(const std::wstring& who, const std::wstring& why) = 0;

    // Lets the system go again. Called once after each Block, on a worker.
    virtual void Unblock() = 0;
};
