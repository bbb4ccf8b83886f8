// devices: the device table in force and where it came from; udev-rule: the udev rule that
// lets the user at the seat open the receiver of that table.
#include "app/DeviceTableTexts.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Json.h"
#include "cli/PlaceholderNote.h"
#include "cli/UdevRuleTemplate.h"
#include "cli/Utf8.h"
#include "common/Texts.h"

#include <string_view>

namespace {

// The udev form of an id: four lower-case hexadecimal digits, as sysfs shows them.
std::string UdevId(std::uint16_t id)
{
    return UsbIdText(id).substr(2);
}

void Replace(std::string& text, std::string_view mark, const std::string& value)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}

}  // namespace

std::string UdevRuleText(const DeviceTable& table)
{
    std::string text = UdevRuleTemplate;
    Replace(text, "@ORVANE_UDEV_VENDOR@", UdevId(table.vendorId));
    Replace(text, "@ORVANE_UDEV_RECEIVER@", UdevId(table.receiverProductId));
    return text;
}

int RunDevices(CommandContext& context, const DeviceTable& table, bool json)
{
    // The table is shown as it is; the note goes beside it, so the output stays a table file.
    TellPlaceholderIds(context);
    if (json) {
        JsonDocument document = NewJsonDocument();
        document["source"] = DeviceTableSourceName(table.source);
        if (table.file.empty()) {
            document["file"] = nullptr;
        } else {
            const std::u8string file = table.file.u8string();
            document["file"] = std::string(file.begin(), file.end());
        }
        document["vendorId"] = table.vendorId;
        document["receiverProductId"] = table.receiverProductId;
        document["driveCopyProductIds"] = table.driveCopyProductIds;
        document["placeholderIds"] = table.placeholder;
        WriteJson(context.out, document);
        return ExitSuccess;
    }
    // In the file's own form, the source as a comment: the output is a table file itself.
    std::ostream& out = context.out;
    out << "# " << Utf8(LoadText(TextLabelSource)) << ": " << Utf8(DeviceTableSourceText(table)) << '\n';
    out << "vendor-id = " << UsbIdText(table.vendorId) << '\n';
    out << "receiver-product-id = " << UsbIdText(table.receiverProductId) << '\n';
    out << "drive-copy-product-ids = ";
    for (std::size_t i = 0; i < table.driveCopyProductIds.size(); ++i)
        out << (i == 0 ? "" : ", ") << UsbIdText(table.driveCopyProductIds[i]);
    out << '\n' << std::flush;
    return ExitSuccess;
}

int RunUdevRule(CommandContext& context, const DeviceTable& table)
{
    // A rule for the placeholders lets nobody open a real receiver.
    TellPlaceholderIds(context, false);
    context.out << UdevRuleText(table) << std::flush;
    return ExitSuccess;
}
