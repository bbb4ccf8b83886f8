// The mount table as the drive search reads it, on any text: the entries, their types and
// the names the search would give them.
#include "drivecopy/linux/MountedVolumeList.h"

#include "common/WidePath.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view table(reinterpret_cast<const char*>(data), size);
    for (const MountEntry& entry : ParseMountTable(table)) {
        if (entry.mountPoint.size() > size || entry.type.size() > size)
            __builtin_trap();  // decoding only ever shortens a field
        IsSkippedFilesystemType(entry.type);
        WideFromPath(entry.mountPoint);
    }
    return 0;
}
