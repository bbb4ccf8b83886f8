#pragma once
// Told when an update begins to work on a device (true) and when its outcome is known (false),
// once each, on the worker that runs it. The application keeps the machine from shutting down,
// sleeping or ending the session in between.
#include <functional>

using UpdateActivity = std::function<void(bool running)>;
