// Writes the recordings in tests/recordings/ anew: each session of the terminal front end runs
// against the emulated receiver with --record, and each update's image lies beside its
// recording (same name, ".dat"). The drive-copy sessions copy onto a real 104 KiB tmpfs in a
// private mount namespace (as root; else they are left out). Run it when the exchange changes
// on purpose, for all sessions or the ones named:
//   build/tests/cli/make_recordings tests/recordings [NAME...]
#include "cli/CommandLine.h"
#include "device/UsbIds.h"
#include "drivecopy/DeviceDrive.h"
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeUsbDeviceList.h"
#include "tests/support/FakeVolumeList.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/ReceiverChannel.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The device a session updates: the receiver, or a drive-copy model with its drive.
enum class Device {
    Receiver,
    DriveWithRoom,
    FullDrive,  // filled up before the copy
};

struct Session {
    const char* name;
    bool update;  // an update of the image beside it; else the version query
    std::function<void(EmulatedReceiver&)> fault = nullptr;
    std::vector<std::string> options = {};  // the command's own, after the others
    Device device = Device::Receiver;
};

// Fills the drive until it takes no more.
void FillUp(const fs::path& mountPoint)
{
    std::ofstream filler(mountPoint / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
}

int Record(const fs::path& folder, const Session& session)
{
    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    TempFolder root;
    fs::create_directories(root.Path() / "program");
    const fs::path drive = root.Path() / "drive";
    // A drive-copy session searches a large disk before the device's drive.
    const FakeVolumeList volumes(
        {{(root.Path() / "disk").wstring(), std::uint64_t{1} << 36}, {drive.wstring(), DeviceDriveSize}});
    const FlushedFileCopy anySizeCopy{[](std::uint64_t) { return true; }};
    const FlushedFileCopy deviceCopy;
    const FlushedFileCopy& copy = session.device == Device::Receiver ? anySizeCopy : deviceCopy;
    if (session.device == Device::Receiver) {
        const auto receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
        if (session.fault)
            session.fault(*receiver);
    } else {
        if (const int error = MountTestDrive(drive); error != 0) {
            std::cout << session.name << ": left out, no 104 KiB drive (" << std::strerror(error) << ")\n";
            return 0;
        }
        if (session.device == Device::FullDrive)
            FillUp(drive);
        usb.SetDevices({{UsbVendorId, DriveCopyProductIds[0]}});
    }

    const fs::path recording = folder / (std::string(session.name) + ".jsonl");
    std::vector<std::string> arguments{"--record", recording.string()};
    if (session.update) {
        const fs::path image = folder / (std::string(session.name) + ".dat");
        const std::vector<std::uint8_t> bytes = ImageBuilder().Version(205).Payload(PatternBytes(1000, 9)).Bytes();
        std::ofstream(image, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        arguments.insert(arguments.end(), {"update", image.filename().string(), "--yes"});
    } else {
        arguments.push_back("version");
    }
    arguments.insert(arguments.end(), session.options.begin(), session.options.end());

    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    CInterrupts interrupts;
    // The silence limit the replays use too, so that a silent receiver takes a moment only.
    AppSeams seams{bus, usb, nullptr, volumes, {root.Path() / "program"}, &copy};
    seams.replySilenceLimit = std::chrono::milliseconds(600);
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    const int code =
        RunCommandLine(arguments, {in, out, err, false}, seams, interrupts, CliOptions{false, "emulated receiver"});
    fs::current_path(here);
    if (session.device != Device::Receiver)
        umount(drive.c_str());
    std::cout << session.name << ": exit " << code << '\n';
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: make_recordings FOLDER [NAME...]\n";
        return 2;
    }
    // While the program has one thread: the drive-copy sessions' drives stay in it.
    const int privateMounts = EnterPrivateMountNamespace();
    if (privateMounts != 0)
        std::cout << "no private mounts (" << std::strerror(privateMounts) << "): no drive-copy sessions\n";
    const std::set<std::string> named(argv + 2, argv + argc);
    const ScopedLanguage english("en_US.UTF-8");
    const fs::path folder = fs::absolute(argv[1]);
    const Session sessions[] = {
        {.name = "version", .update = false},
        {.name = "whole-update", .update = true},
        {.name = "failure-mid-stream",
         .update = true,
         .fault = [](EmulatedReceiver& r) { r.FailAtChunk(5, StatusFailure15); }},
        {.name = "unplug-mid-stream", .update = true, .fault = [](EmulatedReceiver& r) { r.UnplugAtChunk(4); }},
        // The version query before the question is not waited for long either.
        {.name = "silent-receiver",
         .update = true,
         .fault = [](EmulatedReceiver& r) { r.SetSilent(true); },
         .options = {"--timeout", "0.3"}},
        {.name = "drive-copy", .update = true, .device = Device::DriveWithRoom},
        {.name = "drive-copy-drive-full", .update = true, .device = Device::FullDrive},
    };
    for (const Session& session : sessions)
        if (named.empty() || named.contains(session.name))
            Record(folder, session);
    return 0;
}
