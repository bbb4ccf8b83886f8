#pragma once
// The logind inhibitor lock that keeps a Linux machine up during an update, as both Linux front
// ends ask for it (the window through QtDBus, the terminal through sd-bus): shutdown and sleep,
// blocked rather than merely delayed, held for as long as the returned descriptor stays open.
#include <chrono>

namespace LogindInhibit {
constexpr const char* Service = "org.freedesktop.login1";
constexpr const char* Path = "/org/freedesktop/login1";
constexpr const char* Interface = "org.freedesktop.login1.Manager";
constexpr const char* Method = "Inhibit";
constexpr const char* What = "shutdown:sleep";
constexpr const char* Mode = "block";
// How long the update waits for logind's answer before it goes on without the lock.
constexpr std::chrono::milliseconds CallLimit{3000};
}  // namespace LogindInhibit
