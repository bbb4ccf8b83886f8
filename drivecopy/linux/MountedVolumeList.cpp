#include "drivecopy/linux/MountedVolumeList.h"

#include "common/WidePath.h"

#include <sys/statvfs.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

bool IsOctalEscape(const std::string& digits)
{
    return digits[0] >= '0' && digits[0] <= '3' && digits[1] >= '0' && digits[1] <= '7' && digits[2] >= '0'
        && digits[2] <= '7';
}

// The mount table writes blanks, tabs, newlines and backslashes in a field as \ooo octal.
std::string DecodeMountField(const std::string& field)
{
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalEscape(field.substr(i + 1, 3))) {
            decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

} // namespace

MountedVolumeList::MountedVolumeList(std::filesystem::path mountTable)
    : m_MountTable(std::move(mountTable))
{
}

std::vector<std::wstring> MountedVolumeList::DriveNames() const
{
    // Lines are read whole: option fields of overlay mounts can be many kilobytes long.
    std::ifstream table(m_MountTable);
    std::set<std::string> mountPoints;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string source;
        std::string mountPoint;
        if (fields >> source >> mountPoint)
            mountPoints.insert(DecodeMountField(mountPoint));
    }

    std::vector<std::wstring> names;
    for (const std::string& mountPoint : mountPoints) {
        if (auto name = WideFromPath(mountPoint))
            names.push_back(std::move(*name));
    }
    return names;
}

std::uint64_t MountedVolumeList::TotalSize(const std::wstring& drive) const
{
    const auto path = PathFromWide(drive);
    struct statvfs info {};
    if (!path || statvfs(path->c_str(), &info) != 0)
        return 0;
    return TotalBytes(info.f_blocks, info.f_frsize);
}

const IVolumeList& SystemVolumes()
{
    static const MountedVolumeList volumes;
    return volumes;
}
