#include "tests/support/linux/PrivateSystemBus.h"

#include "tests/support/PollUntil.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

extern char** environ;

namespace {

// Debian's own Python, which python3-dbusmock is installed for (whatever python3 is first on
// the path).
constexpr const char* DebianPython = "/usr/bin/python3";
constexpr const char* DbusDaemon = "/usr/bin/dbus-daemon";

// Starts program with its standard output into outputFd (or /dev/null with -1); -1 on failure.
pid_t Spawn(const std::vector<std::string>& arguments, int outputFd)
{
    // The pointers borrow the strings in arguments, which outlive the spawn call; the list has to
    // end with a null.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate does not inherit close-on-exec, so the child keeps its standard output while
    // the pipe's original ends close.
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

void End(pid_t& pid)
{
    // Also keeps -1 away from kill, which would signal every process the user may signal.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Reaps the child so that no zombie stays; the -1 set afterwards makes a second End do
    // nothing.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The bus's address, as dbus-daemon prints it on its first line.
std::string ReadLine(int fd)
{
    std::string line;
    char c = 0;
    // Stops at end of file or an error as well, so a daemon that exits without printing gives an
    // empty string.
    while (read(fd, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

}  // namespace

PrivateSystemBus::PrivateSystemBus(Logind logind)
{
    Start(logind);
}

PrivateSystemBus::~PrivateSystemBus()
{
    End(m_Logind);
    End(m_Daemon);
}

void PrivateSystemBus::Start(Logind logind)
{
    if (access(DbusDaemon, X_OK) != 0) {
        m_Problem = "dbus-daemon is not installed (scripts/setup installs it)";
        return;
    }
    int address[2];
    if (pipe2(address, O_CLOEXEC) != 0) {
        m_Problem = "no pipe for the bus's address";
        return;
    }
    // The session bus's configuration: anyone may own any name and call anything.
    m_Daemon = Spawn({DbusDaemon, "--session", "--nofork", "--print-address=1"}, address[1]);
    // Must come before the read: with this write end open, ReadLine would never see end of file if
    // the daemon died.
    close(address[1]);
    const std::string busAddress = m_Daemon > 0 ? ReadLine(address[0]) : std::string();
    close(address[0]);
    if (busAddress.empty()) {
        m_Problem = "dbus-daemon did not start";
        return;
    }
    m_Address.Set(busAddress.c_str());
    if (logind == Logind::Absent)
        return;

    m_Logind = Spawn({DebianPython, "-m", "dbusmock", "--system", "--template", "logind"}, -1);
    // A successful spawn does not mean logind answers yet, so ListInhibitors is asked until it
    // replies; an empty list counts as a reply.
    if (m_Logind <= 0
        || !PollUntil([&] { return Inhibitors().has_value(); }, WaitLimit, std::chrono::milliseconds(20))) {
        m_Problem = "logind's stand-in did not start (python3-dbusmock; scripts/setup installs it)";
        End(m_Logind);
    }
}

std::optional<std::vector<InhibitorLock>> PrivateSystemBus::Inhibitors() const
{
    sd_bus* bus = nullptr;
    // Opens a new connection on each call, so it follows the address now in the environment.
    if (sd_bus_open_system(&bus) < 0)
        return std::nullopt;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::optional<std::vector<InhibitorLock>> locks;
    if (sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                           "ListInhibitors", &error, &reply, "")
            >= 0
        && sd_bus_message_enter_container(reply, 'a', "(ssssuu)") >= 0) {
        // Set before reading, so that no locks gives an empty list, distinct from the nullopt of a
        // failed call.
        locks.emplace();
        const char* what = nullptr;
        const char* who = nullptr;
        const char* why = nullptr;
        const char* mode = nullptr;
        std::uint32_t uid = 0;
        std::uint32_t pid = 0;
        // The strings belong to reply and are copied into the list before it is released; uid and
        // pid are read only because the signature demands them.
        while (sd_bus_message_read(reply, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) > 0)
            locks->push_back({what, who, why, mode});
    }
    // Accepts null, so a failed call needs no separate cleanup.
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return locks;
}
