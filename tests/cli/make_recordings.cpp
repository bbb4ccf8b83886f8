// Writes the recordings in tests/recordings/ anew: each session of the terminal front end runs
// against the emulated receiver with --record, and each update's image lies beside its
// recording (same name, ".dat"). Run it when the exchange changes on purpose:
//   build/tests/cli/make_recordings tests/recordings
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

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Session {
    const char* name;
    bool update;  // an update of the image beside it; else the version query
    std::function<void(EmulatedReceiver&)> fault;
    std::vector<std::string> options;  // the command's own, after the others
};

int Record(const fs::path& folder, const Session& session)
{
    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    TempFolder root;
    fs::create_directories(root.Path() / "program");
    const FakeVolumeList volumes({{(root.Path() / "drive").wstring(), DeviceDriveSize}});
    const FlushedFileCopy copy{[](std::uint64_t) { return true; }};
    const auto receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    if (session.fault)
        session.fault(*receiver);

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
    std::cout << session.name << ": exit " << code << '\n';
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_recordings FOLDER\n";
        return 2;
    }
    const ScopedLanguage english("en_US.UTF-8");
    const fs::path folder = fs::absolute(argv[1]);
    const Session sessions[] = {
        {"version", false, {}, {}},
        {"whole-update", true, {}, {}},
        {"failure-mid-stream", true, [](EmulatedReceiver& r) { r.FailAtChunk(5, StatusFailure15); }, {}},
        {"unplug-mid-stream", true, [](EmulatedReceiver& r) { r.UnplugAtChunk(4); }, {}},
        // The version query before the question is not waited for long either.
        {"silent-receiver", true, [](EmulatedReceiver& r) { r.SetSilent(true); }, {"--timeout", "0.3"}},
    };
    for (const Session& session : sessions)
        Record(folder, session);
    return 0;
}
