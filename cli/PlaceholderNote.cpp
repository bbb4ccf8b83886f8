#include "cli/PlaceholderNote.h"

#include "common/Texts.h"
#include "common/WidePath.h"

void TellPlaceholderIds(CommandContext& context, bool withUdevRule)
{
    const DeviceTable& table = *context.seams.deviceTable.table;
    const DeviceTableLocations& places = context.seams.deviceTableLocations;
    if (!table.placeholder)
        return;
    // The user's own file needs no rights; the system's file is where it is when there is none.
    const std::optional<std::filesystem::path>& place = places.userFile ? places.userFile : places.systemFile;
    const std::wstring file = place ? WideFromPath(*place).value_or(place->wstring()) : std::wstring(L"devices.conf");
    const std::string vendor = UsbIdText(table.vendorId);
    std::wstring note = LoadText(TextPlaceholderTable, {std::wstring(vendor.begin(), vendor.end()), file});
#ifndef _WIN32
    if (withUdevRule)
        note += L" " + LoadText(TextPlaceholderUdevRule);
#else
    (void)withUdevRule;  // no udev on Windows
#endif
    context.messages.Message(note);
}
