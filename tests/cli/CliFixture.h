#pragma once
// The real command-line entry point, run in-process on emulated seams: the emulated receiver
// behind the HID bus, a fake USB list, one 104 KiB drive that is a temporary folder, and a
// program folder beside it. Standard input is a string; standard output and error are
// captured (safe to read while the command's workers write).
#include "cli/CommandLine.h"
#include "device/UsbIds.h"
#include "drivecopy/DeviceDrive.h"
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeUsbDeviceList.h"
#include "tests/support/FakeVolumeList.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/ReceiverChannel.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// A command line running on a thread of its own. One that is still running when the test lets go
// of it (an assertion failed while it waited for a device, say) is asked to stop as the system
// asks a program to end, so that a failing test reports its failure instead of hanging.
class RunningCommand {
public:
    RunningCommand(std::future<int> exitCode, CInterrupts& interrupts)
        : m_ExitCode(std::move(exitCode))
        , m_Interrupts(&interrupts)
    {
    }
    RunningCommand() = default;
    RunningCommand(RunningCommand&&) = default;
    RunningCommand& operator=(RunningCommand&& other)
    {
        StopIfRunning();
        m_ExitCode = std::move(other.m_ExitCode);
        m_Interrupts = other.m_Interrupts;
        return *this;
    }
    ~RunningCommand() { StopIfRunning(); }

    bool Ended() const { return m_ExitCode.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    // Its exit code, or -1 when it has not ended within `limit`.
    int Finish(std::chrono::seconds limit)
    {
        return m_ExitCode.wait_for(limit) == std::future_status::ready ? m_ExitCode.get() : -1;
    }

private:
    void StopIfRunning()
    {
        if (m_ExitCode.valid() && !Ended())
            m_Interrupts->RequestStop(StopReason::Terminated);
    }

    std::future<int> m_ExitCode;
    CInterrupts* m_Interrupts = nullptr;
};

// A stream buffer that keeps what is written, for reading from another thread.
class CapturedText : public std::streambuf {
public:
    void Clear()
    {
        std::lock_guard lock(m_Mutex);
        m_Text.clear();
    }
    std::string Text() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Text;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            std::lock_guard lock(m_Mutex);
            m_Text.push_back(static_cast<char>(c));
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::lock_guard lock(m_Mutex);
        m_Text.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    mutable std::mutex m_Mutex;
    std::string m_Text;
};

class CliTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Whatever the command did, it left no handle of the receiver open.
        EXPECT_EQ(bus.OpenHandleCount(), 0u);
    }

    // Runs the command line to its end; standard input holds `input` and then ends. Out() and
    // Err() then hold what this run wrote.
    int Run(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        outText.Clear();
        errText.Clear();
        in.str(input);
        in.clear();
        const CliStreams streams{in, out, err, errIsTerminal};
        // As the machine's seams: the table looked for in its places when the command starts.
        DeviceTableLoad table = FindDeviceTable(tablePlaces);
        if (table.Ok() && table.table->source == DeviceTableSource::BuiltIn)
            table.table->placeholder = builtInIdsArePlaceholders;
        const AppSeams seams{bus,        usb,   watcher,     Volumes(),         {programFolder},
                             FileCopy(), table, tablePlaces, replySilenceLimit, shutdownBlocker};
        return RunCommandLine(arguments, streams, seams, interrupts, CliOptions{takeOverSignals, "emulated receiver"});
    }

    // Starts the command line on a thread of its own.
    RunningCommand Start(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        return {std::async(std::launch::async, [this, arguments, input] { return Run(arguments, input); }), interrupts};
    }

    virtual const IVolumeList& Volumes() const { return *volumes; }
    // The fake drive is a folder of the machine's own disk: its copy takes any size.
    virtual const IFileCopy* FileCopy() const { return &anySizeCopy; }

    std::string Out() const { return outText.Text(); }
    std::string Err() const { return errText.Text(); }

    std::shared_ptr<EmulatedReceiver> AttachReceiver()
    {
        return bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    }
    void AttachDriveCopyModel(std::size_t which = 0) { usb.SetDevices({{UsbVendorId, DriveCopyProductIds[which]}}); }

    // An image of version 205 (V2.05) with that payload, written to a file.
    std::filesystem::path WriteImage(const std::vector<std::uint8_t>& payload, const std::string& name = "firmware.dat")
    {
        image = ImageBuilder().Version(205).Payload(payload);
        return root.Write(name, image.Bytes());
    }

    ScopedLanguage english{"en_US.UTF-8"};
    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    TempFolder root;
    const std::filesystem::path programFolder = root.Path() / "program";
    const std::filesystem::path drive = root.Path() / "drive";
    const FlushedFileCopy anySizeCopy{[](std::uint64_t) { return true; }};
    std::unique_ptr<FakeVolumeList> volumes = std::make_unique<FakeVolumeList>(
        std::vector<std::pair<std::wstring, std::uint64_t>>{{drive.wstring(), DeviceDriveSize}});
    CInterrupts interrupts;
    // The device changes a command may follow (an update that waits for a device); none by default.
    IDeviceWatcher* watcher = nullptr;
    // Where the device table is looked for; none by default, so the built-in table is in force.
    DeviceTableLocations tablePlaces;
    // The emulated devices carry the built-in ids: by default they count as a build's real ids,
    // whatever this build's are; true makes them the placeholders of a default build.
    bool builtInIdsArePlaceholders = false;
    bool errIsTerminal = false;
    bool takeOverSignals = false;
    // The engine's own limit when unset.
    std::optional<std::chrono::milliseconds> replySilenceLimit;
    // What keeps the machine up during an update; none unless a test gives one.
    IShutdownBlocker* shutdownBlocker = nullptr;
    ImageBuilder image;

private:
    bool m_FoldersMade = [this] {
        std::filesystem::create_directories(programFolder);
        std::filesystem::create_directories(drive);
        return true;
    }();
    std::istringstream in;
    CapturedText outText;
    CapturedText errText;
    std::ostream out{&outText};
    std::ostream err{&errText};
};

// Waits at most `limit` for a command started with Start; its exit code, or -1 when it hangs.
inline int Finish(RunningCommand& command, std::chrono::seconds limit = std::chrono::seconds(30))
{
    return command.Finish(limit);
}
