#pragma once
// The update run (update --wait, --each, --verify, --json, --log) through the command-line
// entry point, with devices that come and go as a bench sees them: each one plugged in or
// unplugged is told to the command through a device watcher, as the system tells it.
#include "tests/cli/CliFixture.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/PollUntil.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

inline std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Each line of a JSON Lines text as a JSON object.
inline std::vector<nlohmann::json> JsonLines(const std::string& text)
{
    std::vector<nlohmann::json> objects;
    for (const std::string& line : Lines(text))
        objects.push_back(nlohmann::json::parse(line));
    return objects;
}

inline std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the terminal says while it waits for a device (the build's placeholder ids).
inline const std::string WaitingMessage = "Waiting for an update device: the receiver fff0:0001 or a drive-copy model "
                                          "fff0:0002, fff0:0003, fff0:0004, fff0:0005. Ctrl-C ends the wait.\n";
inline const std::string UnplugMessage = "Unplug the device to go on with the next one.\n";

class UpdateRunTest : public CliTest {
protected:
    void SetUp() override { watcher = &changes; }
    void TearDown() override
    {
        for (const auto& receiver : receivers)
            receiver->OnPlugChange({});
        CliTest::TearDown();
    }

    // A receiver plugged in at path; setup runs before the system tells of it.
    std::shared_ptr<EmulatedReceiver> PlugReceiver(const std::string& path = ReceiverPath, AfterUpdate after = {},
                                                   const std::function<void(EmulatedReceiver&)>& setup = {})
    {
        auto receiver = std::make_shared<EmulatedReceiver>();
        receiver->SetAfterUpdate(after);
        if (setup)
            setup(*receiver);
        receivers.push_back(receiver);
        Replug(receiver, path);
        return receiver;
    }
    // The same receiver plugged in again; it tells its own restarts.
    void Replug(const std::shared_ptr<EmulatedReceiver>& receiver, const std::string& path = ReceiverPath)
    {
        receiver->Plug();
        bus.AddInterface({path, UsbVendorId, ReceiverProductId, receiver});
        receiver->OnPlugChange([this](bool plugged) { plugged ? changes.PostHidArrival() : changes.PostHidRemoval(); });
        changes.PostHidArrival();
    }
    void Unplug(const std::shared_ptr<EmulatedReceiver>& receiver, const std::string& path = ReceiverPath)
    {
        receiver->OnPlugChange({});
        receiver->Unplug();
        bus.RemoveInterface(path);
        changes.PostHidRemoval();
    }
    void PlugDriveCopyModel()
    {
        AttachDriveCopyModel();
        changes.PostNodesChanged();
    }
    void UnplugDriveCopyModel()
    {
        usb.SetDevices({});
        changes.PostNodesChanged();
    }

    // Standard error has said `part` at least `times` times (within the tests' wait limit).
    bool ErrSays(const std::string& part, std::size_t times = 1) const
    {
        return PollUntil([&] { return Occurrences(Err(), part) >= times; });
    }

    FakeDeviceWatcher changes;
    std::vector<std::shared_ptr<EmulatedReceiver>> receivers;
    const Bytes payload = PatternBytes(640, 3);
    const std::filesystem::path file = WriteImage(payload);  // V2.05
};
