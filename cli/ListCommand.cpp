// list: the attached update devices as the discovery classifies them, and which one an update
// would use.
#include "app/DeviceInUse.h"
#include "app/UpdateApplication.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Json.h"
#include "cli/PlaceholderNote.h"
#include "cli/ReceiverProblem.h"
#include "cli/TerminalUser.h"
#include "cli/Utf8.h"
#include "common/Texts.h"
#include "device/UpdateDeviceList.h"

#include <cstdio>
#include <optional>

namespace {

// problem and reason are set together or not at all. A receiver that does not open keeps its path
// beside them; a drive-copy model without a drive has no path.
struct ListedDevice {
    UpdateDeviceEntry entry;
    std::optional<std::string> path;  // the receiver's interface, or the drive-copy model's drive
    const char* problem = nullptr;  // the problem's stable name, for scripts
    std::optional<std::wstring> reason;  // the same in the user's language
    bool usedByUpdate = false;
};

// Four lower-case digits for each id, so 0x1A and 0x2B give "001a:002b".
std::string UsbId(const UpdateDeviceEntry& entry)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", entry.vendorId, entry.productId);
    return text;
}

// Builds one ListedDevice for each entry, in the same order, then marks the one an update would
// take. The drive is looked up once, so without one all drive-copy models report the same problem.
std::vector<ListedDevice> Describe(CUpdateApplication& app, const DeviceScan& scan)
{
    std::vector<ListedDevice> devices;
    // The drive-copy models share one drive search, as the drive copy does.
    const std::wstring drive = app.FindDeviceDrive();
    const std::vector<UpdateDeviceEntry> entries = app.ListDevices();
    for (const UpdateDeviceEntry& entry : entries) {
        // The entry is copied, not moved, because entries is needed whole for the lookup after the
        // loop.
        ListedDevice device{entry, std::nullopt, nullptr, std::nullopt, false};
        if (entry.kind == UpdateDeviceKind::DriveCopyModel) {
            if (drive.empty()) {
                device.problem = "no-device-drive";
                device.reason = LoadText(TextNoDeviceDriveFound);
            } else {
                device.path = Utf8(drive);
            }
        } else {
            // Set before the open check, so the user can see which interface refused.
            device.path = entry.path;
            if (!entry.opens) {
                // Missing permission has its own name; the other failure kinds share
                // "cannot-open", and reason tells them apart where its text does.
                device.problem = entry.failure.kind == HidFailureKind::PermissionDenied ? "no-access" : "cannot-open";
                device.reason = ReceiverProblemText(entry.failure);
            }
        }
        devices.push_back(std::move(device));
    }

    // The index counts in entries but is used on devices. That holds because the loop adds exactly
    // one device per entry; skipping or sorting there would mark the wrong one or reach past the
    // end.
    if (const std::optional<std::size_t> used = DeviceAnUpdateWouldUse(scan, entries))
        devices[*used].usedByUpdate = true;
    return devices;
}

// Fixed names for JSON, not translated; WriteText loads the words for people instead. A kind other
// than Receiver comes out as "drive-copy".
const char* ModelName(UpdateDeviceKind kind)
{
    return kind == UpdateDeviceKind::Receiver ? "receiver" : "drive-copy";
}

void WriteText(std::ostream& out, const std::vector<ListedDevice>& devices)
{
    for (const ListedDevice& device : devices) {
        const bool receiver = device.entry.kind == UpdateDeviceKind::Receiver;
        out << Utf8(LoadText(receiver ? TextModelReceiver : TextModelDriveCopy)) << "  " << UsbId(device.entry);
        if (device.path)
            out << "  " << *device.path;
        if (device.reason)
            out << "  " << Utf8(*device.reason);
        if (device.usedByUpdate)
            out << "  (" << Utf8(LoadText(TextUsedByUpdate)) << ")";
        out << '\n';
    }
    out << std::flush;
}

void WriteDocument(std::ostream& out, const std::vector<ListedDevice>& devices, bool placeholderIds)
{
    // Made an array at once, so that no devices gives [] and not null.
    JsonDocument list = JsonDocument::array();
    for (const ListedDevice& device : devices) {
        JsonDocument item;
        item["model"] = ModelName(device.entry.kind);
        item["vendorId"] = device.entry.vendorId;
        item["productId"] = device.entry.productId;
        item["path"] = device.path ? JsonDocument(*device.path) : JsonDocument();
        item["usedByUpdate"] = device.usedByUpdate;
        // The null pointer is tested first, since a JSON string cannot be built from one.
        item["problem"] = device.problem != nullptr ? JsonDocument(device.problem) : JsonDocument();
        item["reason"] = device.reason ? JsonDocument(Utf8(*device.reason)) : JsonDocument();
        list.push_back(std::move(item));
    }
    JsonDocument document = NewJsonDocument();
    document["devices"] = std::move(list);
    document["placeholderIds"] = placeholderIds;
    WriteJson(out, document);
}

}  // namespace

// Scans, describes, prints, then chooses the exit code. The output is written even with nothing
// found: an empty list in JSON, no lines in text.
int RunList(CommandContext& context, bool json)
{
    // Declared before app, which is handed it, and so destroyed after app.
    CTerminalUser user(context.messages);
    CUpdateApplication app(context.seams, user);
    const DeviceScan scan = app.ScanDevices();
    const std::vector<ListedDevice> devices = Describe(app, scan);
    const DeviceTable& table = *context.seams.deviceTable.table;
    if (json)
        WriteDocument(context.out, devices, table.placeholder);
    else
        WriteText(context.out, devices);
    // The scan decides this, not the length of the list. The note on placeholder ids follows the
    // message, as they bear on why nothing matched.
    if (scan.found == DeviceScan::Found::Nothing) {
        context.messages.Message(LoadText(TextNoUpdateDevice));
        TellPlaceholderIds(context);
        return ExitNoDevice;
    }
    return ExitSuccess;
}
