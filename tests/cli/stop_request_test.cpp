// The system asking the program to end during an update (SIGTERM; on Windows the console
// closing, logoff or shutdown): the update stops cleanly at once, as after the second Ctrl-C,
// the terminal says why and that the device needs a new update, and the exit code is 143.
// Asked before the confirmation, nothing reaches the receiver.
#include "tests/cli/CliFixture.h"
#include "tests/support/PollUntil.h"

#include <csignal>
#include <ostream>

#ifdef _WIN32
#include "cli/windows/ConsoleControl.h"
#include "cli/windows/SessionEndWindow.h"
#include "tests/support/windows/OwnWindow.h"

#include <thread>
#endif

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

constexpr const char* StoppedText = "The update was stopped. The device needs a new update before it works again.\n";

// An update held at chunk 5 by the receiver.
class StopDuringAnUpdate : public CliTest {
protected:
    void StartHeldUpdate()
    {
        receiver = AttachReceiver();
        receiver->PauseAtChunk(5);
        command = Start({"update", file.string(), "--yes"});
        ASSERT_TRUE(receiver->WaitFor([](const EmulatedReceiver& r) { return r.ChunkCount() >= 5; }));
    }

    // Stopped cleanly: exit 143, why, then the stop; the receiver's handles and the image closed.
    void ExpectStoppedBecause(const std::string& why)
    {
        EXPECT_EQ(Finish(command), 143) << Err();
        EXPECT_TRUE(Contains(Err(), "\n" + why + "\n" + StoppedText)) << Err();
        EXPECT_FALSE(Contains(Err(), "Press Ctrl-C again")) << Err();
        EXPECT_FALSE(receiver->UpdateDone());
        EXPECT_EQ(bus.OpenHandleCount(), 0u);
    }

    const std::filesystem::path file = WriteImage(PatternBytes(1000, 9));
    std::shared_ptr<EmulatedReceiver> receiver;
    RunningCommand command;
};

struct StopCase {
    const char* name;
    StopReason reason;
    const char* said;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class StopRequested : public StopDuringAnUpdate, public testing::WithParamInterface<StopCase> {};

TEST_P(StopRequested, StopsTheUpdateAtOnceSaysWhyAndExits143)
{
    StartHeldUpdate();
    interrupts.RequestStop(GetParam().reason);
    ExpectStoppedBecause(GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, StopRequested,
    testing::Values(StopCase{"Terminated", StopReason::Terminated, "The program was asked to end (SIGTERM)."},
                    StopCase{"ConsoleClosed", StopReason::ConsoleClosed, "The console window was closed."},
                    StopCase{"LoggingOff", StopReason::LoggingOff, "The user is logging off."},
                    StopCase{"ShuttingDown", StopReason::ShuttingDown, "The system is shutting down."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StopDuringAnUpdate, AskedBeforeTheConfirmationNothingReachesTheReceiver)
{
    const auto receiver = AttachReceiver();
    interrupts.RequestStop(StopReason::Terminated);
    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 143) << Err();
    EXPECT_TRUE(Contains(Err(), "\nThe program was asked to end (SIGTERM).\nNot confirmed: nothing was sent to the "
                                "device.\n"))
        << Err();
    EXPECT_EQ(receiver->UpdateRequestCount(), 0u);
    EXPECT_EQ(receiver->ChunkCount(), 0u);
}

TEST_F(StopDuringAnUpdate, AfterTheSuccessTheSuccessStands)
{
    const auto receiver = AttachReceiver();
    // The request comes with the update worker's rescan, after the success message.
    usb.OnQuery([&] {
        if (receiver->UpdateDone())
            interrupts.RequestStop(StopReason::Terminated);
    });
    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 0) << Err();
    EXPECT_FALSE(Contains(Err(), "stopped")) << Err();
}

#ifndef _WIN32
TEST_F(StopDuringAnUpdate, SigtermStopsIt)
{
    takeOverSignals = true;
    StartHeldUpdate();
    std::raise(SIGTERM);
    ExpectStoppedBecause("The program was asked to end (SIGTERM).");
}
#else
// The console's events as Windows gives them to the handler: no program can send the console's
// closing, logoff or shutdown, so the handler is called as the system's own thread calls it. It
// holds the process until the command has said how it ended.
struct ConsoleEventCase {
    const char* name;
    DWORD event;
    const char* said;
};

void PrintTo(const ConsoleEventCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsoleEvent : public StopDuringAnUpdate, public testing::WithParamInterface<ConsoleEventCase> {};

TEST_P(ConsoleEvent, StopsTheUpdateAndHoldsTheProcessUntilItHasSaidSo)
{
    takeOverSignals = true;
    StartHeldUpdate();
    BOOL handled = FALSE;
    std::thread systemThread([&] { handled = OnConsoleControl(GetParam().event); });
    systemThread.join();
    // By the time the handler lets the process go, the command has written its last word.
    EXPECT_TRUE(Contains(Err(), StoppedText)) << Err();
    EXPECT_TRUE(handled);
    ExpectStoppedBecause(GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleEvent,
                         testing::Values(ConsoleEventCase{"Closed", CTRL_CLOSE_EVENT, "The console window was closed."},
                                         ConsoleEventCase{"Logoff", CTRL_LOGOFF_EVENT, "The user is logging off."},
                                         ConsoleEventCase{"Shutdown", CTRL_SHUTDOWN_EVENT,
                                                          "The system is shutting down."}),
                         [](const auto& info) { return std::string(info.param.name); });

// The session's end as a program that uses windows hears it: the messages to its hidden window,
// sent here as the system sends them.
struct SessionEndCase {
    const char* name;
    LPARAM flags;
    const char* said;
};

void PrintTo(const SessionEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionEnd : public StopDuringAnUpdate, public testing::WithParamInterface<SessionEndCase> {};

// The hidden window of this process. Wine makes it only on a display: the ctest entry
// cli_tests.SessionEndOnADisplay runs these cases there.
HWND SessionEndWindow()
{
    return OwnWindowOfClass(nullptr, SessionEndWindowClass);
}

TEST_P(SessionEnd, IsNotRefusedAndStopsTheUpdateBeforeTheProcessGoes)
{
    takeOverSignals = true;
    StartHeldUpdate();
    const HWND window = SessionEndWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, GetParam().flags), TRUE);
    // Still running: asking is not ending.
    EXPECT_FALSE(command.Ended());
    SendMessageW(window, WM_ENDSESSION, TRUE, GetParam().flags);
    EXPECT_TRUE(Contains(Err(), StoppedText)) << Err();
    ExpectStoppedBecause(GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Messages, SessionEnd,
                         testing::Values(SessionEndCase{"Logoff", ENDSESSION_LOGOFF, "The user is logging off."},
                                         SessionEndCase{"Shutdown", 0, "The system is shutting down."}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
