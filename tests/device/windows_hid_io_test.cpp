// The machine's own HID handle (WinHidBus) on a device that stops taking reports: a named
// pipe that nobody reads stands in for it, opened and written through the same overlapped
// calls. A write waits at most its limit, is cancelled and fails; the handle's one event,
// record and buffer per direction go on serving the writes and reads after it.
#include "tests/support/windows/PipeHidBus.h"

#include "device/Hid.h"
#include "device/windows/HidApi.h"
#include "protocol/UpdateEngine.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/FakeUsbDeviceList.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>

namespace {

constexpr std::chrono::milliseconds ShortWriteLimit{200};
// Longer than any test waits: a write that returns was not waited out.
constexpr std::chrono::milliseconds EndlessWriteLimit{std::chrono::minutes(10)};
constexpr std::size_t ReportLength = 65;

std::array<std::uint8_t, ReportLength> Report(std::uint8_t mark)
{
    std::array<std::uint8_t, ReportLength> report{};
    report.fill(mark);
    report[0] = OutputReportId;
    return report;
}

// A call on a thread of its own that the test waits for at most a limit. One that has not
// returned by then is let go by disconnecting the pipe, and joined, before the test fails.
class BoundedCall {
public:
    explicit BoundedCall(std::function<void()> call)
        : m_Thread([this, call = std::move(call)] {
            call();
            std::lock_guard lock(m_Mutex);
            m_Done = true;
            m_Changed.notify_all();
        })
    {
    }
    ~BoundedCall() { m_Thread.join(); }
    BoundedCall(const BoundedCall&) = delete;
    BoundedCall& operator=(const BoundedCall&) = delete;

    bool EndsWithin(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_Mutex);
        return m_Changed.wait_for(lock, limit, [&] { return m_Done; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Done = false;  // guarded by m_Mutex
    std::thread m_Thread;
};

bool EndsWithinOrIsLetGo(BoundedCall& call, PipeHidBus& bus)
{
    const bool ended = call.EndsWithin(WaitLimit);
    if (!ended)
        bus.Disconnect();
    return ended;
}

// Everything the client end has written so far and the server end holds.
std::vector<std::uint8_t> Drain(HANDLE server)
{
    std::vector<std::uint8_t> bytes;
    for (;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(server, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0)
            return bytes;
        std::vector<std::uint8_t> chunk(waiting);
        OVERLAPPED overlapped{};
        overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD read = 0;
        if (!ReadFile(server, chunk.data(), waiting, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING) {
            CloseHandle(overlapped.hEvent);
            return bytes;
        }
        const bool got = GetOverlappedResult(server, &overlapped, &read, TRUE) != 0;
        CloseHandle(overlapped.hEvent);
        if (!got)
            return bytes;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + read);
    }
}

void WriteToClient(HANDLE server, const std::vector<std::uint8_t>& bytes)
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD written = 0;
    if (WriteFile(server, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped)
        || GetLastError() == ERROR_IO_PENDING)
        GetOverlappedResult(server, &overlapped, &written, TRUE);
    CloseHandle(overlapped.hEvent);
}

}  // namespace

TEST(WindowsHidHandle, AWriteTheDeviceNeverTakesFailsAtItsLimitAndTheHandleGoesOn)
{
    PipeHidBus bus(ShortWriteLimit);
    std::unique_ptr<IHidHandle> handle = bus.Open(bus.Path());
    ASSERT_NE(handle, nullptr);
    const HANDLE server = bus.Server(0);

    // Reports go out until the pipe's buffer is full and one is never taken.
    HidWriteResult result = HidWriteResult::Written;
    std::size_t taken = 0;
    {
        BoundedCall writing([&] {
            for (std::uint8_t mark = 1; mark <= 32 && result == HidWriteResult::Written; ++mark) {
                const auto report = Report(mark);
                result = handle->Write(report.data(), report.size());
                if (result == HidWriteResult::Written)
                    ++taken;
            }
        });
        ASSERT_TRUE(EndsWithinOrIsLetGo(writing, bus)) << "a write waited for the device without limit";
    }
    EXPECT_EQ(result, HidWriteResult::Error);

    // The reports taken arrived whole and in order; the one given up left nothing behind.
    const std::vector<std::uint8_t> arrived = Drain(server);
    ASSERT_EQ(arrived.size(), taken * ReportLength);
    for (std::size_t n = 0; n < taken; ++n) {
        const auto report = Report(static_cast<std::uint8_t>(n + 1));
        EXPECT_TRUE(std::equal(report.begin(), report.end(), arrived.begin() + n * ReportLength)) << "report " << n;
    }

    // The same handle writes again once the device takes reports.
    std::atomic<bool> reading{true};
    std::vector<std::uint8_t> later;
    std::thread reader([&] {
        while (reading) {
            auto bytes = Drain(server);
            later.insert(later.end(), bytes.begin(), bytes.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto again = Report(0x5A);
    const HidWriteResult written = handle->Write(again.data(), again.size());
    PollUntil([&] { return false; }, std::chrono::milliseconds(50));
    reading = false;
    reader.join();
    auto rest = Drain(server);
    later.insert(later.end(), rest.begin(), rest.end());
    EXPECT_EQ(written, HidWriteResult::Written);
    EXPECT_EQ(later, std::vector<std::uint8_t>(again.begin(), again.end()));

    // Reads go on through the handle's own read slot: nothing waiting times out, a report
    // written by the device arrives whole.
    std::array<std::uint8_t, 64> input{};
    std::size_t length = 0;
    EXPECT_EQ(handle->Read(input.data(), input.size(), length, 20), HidReadResult::Timeout);
    WriteToClient(server, {0x01, 0x07, 0x50, 0x01, 0x23});
    EXPECT_EQ(handle->Read(input.data(), input.size(), length, 5000), HidReadResult::Report);
    ASSERT_EQ(length, 5u);
    EXPECT_EQ(input[2], 0x50);
    EXPECT_EQ(input[4], 0x23);
}

// The channel's writer holds the write guard while it writes: a device that stops taking
// reports costs each write its limit, and the writer comes back with a failure.
TEST(WindowsHidHandle, TheChannelsWriteToADeviceThatTakesNothingFails)
{
    PipeHidBus bus(ShortWriteLimit);
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    CHid hid(bus, usb, watcher, BuiltInDeviceTable());
    ASSERT_EQ(hid.FindUpdateDevice(), 1);
    ASSERT_EQ(hid.OpenHidByPath(), 1);
    const std::uint8_t frame[] = {0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    int result = 1;
    {
        BoundedCall writing([&] {
            for (int n = 0; n < 32 && result != 0; ++n)
                result = hid.WriteHid(frame, sizeof frame);
        });
        ASSERT_TRUE(EndsWithinOrIsLetGo(writing, bus)) << "a write waited for the device without limit";
    }
    EXPECT_EQ(result, 0);
}

// Closing does not wait out a write the device is slow to take: Abort ends it at once, and every
// later read and write on the handle fails at once.
TEST(WindowsHidHandle, AbortEndsAWriteTheDeviceIsSlowToTakeAtOnce)
{
    PipeHidBus bus(EndlessWriteLimit);
    std::unique_ptr<IHidHandle> handle = bus.Open(bus.Path());
    ASSERT_NE(handle, nullptr);
    HidWriteResult result = HidWriteResult::Written;
    {
        BoundedCall writing([&] {
            for (std::uint8_t mark = 1; mark <= 32 && result == HidWriteResult::Written; ++mark) {
                const auto report = Report(mark);
                result = handle->Write(report.data(), report.size());
            }
        });
        // Once a write waits on the full pipe (or is about to), the handle is given up.
        ASSERT_TRUE(PollUntil([&] { return bus.WritesStarted() > 0; }));
        handle->Abort();
        ASSERT_TRUE(EndsWithinOrIsLetGo(writing, bus)) << "closing waited out a stalled write";
    }
    EXPECT_EQ(result, HidWriteResult::Error);
    const auto again = Report(0x5A);
    EXPECT_EQ(handle->Write(again.data(), again.size()), HidWriteResult::Error);
    std::array<std::uint8_t, 64> input{};
    std::size_t length = 0;
    EXPECT_EQ(handle->Read(input.data(), input.size(), length, 60'000), HidReadResult::Error);
}

// The engine's closing, with the update worker stuck in a write the device does not take: the
// workers end without waiting the write out.
TEST(WindowsHidHandle, ClosingTheEngineDoesNotWaitOutAStalledWrite)
{
    PipeHidBus bus(EndlessWriteLimit);
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    CHid hid(bus, usb, watcher, BuiltInDeviceTable());
    ScriptedUser user;
    CUpdateEngine engine(hid, user);
    engine.ResetUpdateContext();
    ASSERT_EQ(hid.FindUpdateDevice(), 1);
    engine.OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return bus.WritesStarted() > 0; }));
    BoundedCall closing([&] { engine.Shutdown(); });
    ASSERT_TRUE(EndsWithinOrIsLetGo(closing, bus)) << "closing waited out a stalled write";
    EXPECT_FALSE(engine.WorkersRunning());
}

// Why an interface cannot be opened, in the same kinds as on Linux, with the system's words.
struct WinErrorCase {
    const char* name;
    unsigned long error;
    HidFailureKind kind;
};

void PrintTo(const WinErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowsOpenFailure : public testing::TestWithParam<WinErrorCase> {};

TEST_P(WindowsOpenFailure, HasTheKindLinuxGives)
{
    EXPECT_EQ(HidFailureKindOfWinError(GetParam().error), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, WindowsOpenFailure,
    testing::Values(WinErrorCase{"AccessDenied", ERROR_ACCESS_DENIED, HidFailureKind::PermissionDenied},
                    WinErrorCase{"SharingViolation", ERROR_SHARING_VIOLATION, HidFailureKind::Busy},
                    WinErrorCase{"FileNotFound", ERROR_FILE_NOT_FOUND, HidFailureKind::NotFound},
                    WinErrorCase{"PathNotFound", ERROR_PATH_NOT_FOUND, HidFailureKind::NotFound},
                    WinErrorCase{"DeviceNotConnected", ERROR_DEVICE_NOT_CONNECTED, HidFailureKind::NotFound},
                    WinErrorCase{"GeneralFailure", ERROR_GEN_FAILURE, HidFailureKind::Other}),
    [](const auto& info) { return std::string(info.param.name); });

// The machine's own open, refused by the system: another program holds the interface without
// sharing it, or there is no such interface.
TEST(WindowsOpenFailure, TellsWhyTheSystemRefusedTheOpen)
{
    TempFolder folder;
    const std::filesystem::path held = folder.Write("held-interface", {0});
    const HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    WinHidBus bus;
    EXPECT_EQ(bus.Open(Utf8FromWide(held.wstring())), nullptr);
    const HidFailure busy = bus.LastOpenFailure();
    CloseHandle(holder);
    EXPECT_EQ(busy.kind, HidFailureKind::Busy);
    EXPECT_NE(busy.text.find("(error 32)"), std::string::npos) << busy.text;

    EXPECT_EQ(bus.Open(Utf8FromWide((folder.Path() / "gone").wstring())), nullptr);
    EXPECT_EQ(bus.LastOpenFailure().kind, HidFailureKind::NotFound);
    EXPECT_NE(bus.LastOpenFailure().text.find("(error 2)"), std::string::npos) << bus.LastOpenFailure().text;

    // An open that works clears the reason.
    EXPECT_NE(bus.Open(Utf8FromWide(held.wstring())), nullptr);
    EXPECT_EQ(bus.LastOpenFailure().kind, HidFailureKind::None);
}
