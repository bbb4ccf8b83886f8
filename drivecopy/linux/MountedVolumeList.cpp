/*
 * Turns the mount table's text into drive names and asks a named mount point for its size.
 * DriveNames reads the table afresh on each call, keeps the last entry of each mount point, drops
 * skipped types and converts the rest to wide strings. TotalSize turns such a name back into a
 * path and puts the query through m_Asking, which bounds the wait. Nothing ties the two calls
 * together: a drive unmounted in between is asked by a path that now reaches another filesystem.
 */
#include "drivecopy/linux/MountedVolumeList.h"

#include "common/WidePath.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Needs at least three characters. The first digit ends at 3 because \377 is 255, the largest
// byte.
bool IsOctalEscape(std::string_view digits)
{
    return digits[0] >= '0' && digits[0] <= '3' && digits[1] >= '0' && digits[1] <= '7' && digits[2] >= '0'
           && digits[2] <= '7';
}

// The mount table writes blanks, tabs, newlines and backslashes in a field as \ooo octal.
std::string DecodeMountField(std::string_view field)
{
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalEscape(field.substr(i + 1, 3))) {
            // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a blank.
            decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            // Together with ++i this passes the whole escape, so decoded text is not decoded
            // again: \134040 becomes the four characters \040.
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// The first three blank-separated fields of a line; fewer when the line has fewer.
std::vector<std::string_view> FirstFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (fields.size() < 3) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view table)
{
    std::vector<MountEntry> entries;
    while (!table.empty()) {
        const std::size_t end = std::min(table.find('\n'), table.size());
        // Split before decoding, so an escaped blank stays inside its mount point.
        const auto fields = FirstFields(table.substr(0, end));
        if (fields.size() == 3)
            entries.push_back({DecodeMountField(fields[1]), DecodeMountField(fields[2])});
        // A last line without a newline has end == table.size(); the clamp keeps remove_prefix
        // within the text.
        table.remove_prefix(std::min(end + 1, table.size()));
    }
    return entries;
}

bool IsSkippedFilesystemType(std::string_view type)
{
    static constexpr std::string_view Skipped[] = {
        // network
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs", "ceph", "glusterfs", "lustre",
        // FUSE (and fuse.* below)
        "fuse", "fuseblk",
        // automount
        "autofs",
        // pseudo
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs", "tracefs", "configfs",
        "pstore", "bpf", "mqueue", "hugetlbfs", "binfmt_misc", "fusectl", "rpc_pipefs", "nsfs", "efivarfs",
        "selinuxfs"};
    if (type.starts_with("fuse."))
        return true;
    for (std::string_view skipped : Skipped) {
        if (skipped == type)
            return true;
    }
    return false;
}

MountedVolumeList::MountedVolumeList(std::filesystem::path mountTable, SizeQuery query,
                                     std::chrono::milliseconds answerLimit)
    : m_MountTable(std::move(mountTable))
    , m_Query(std::move(query))
    , m_Asking(answerLimit)
{
}

std::vector<std::wstring> MountedVolumeList::DriveNames() const
{
    // Read whole: option fields of overlay mounts can be many kilobytes long.
    std::ifstream file(m_MountTable, std::ios::binary);
    const std::string table{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    // The last entry of a mount point is the filesystem on top, the one its path reaches.
    std::map<std::string, std::string> visible;
    for (MountEntry& entry : ParseMountTable(table))
        visible[std::move(entry.mountPoint)] = std::move(entry.type);

    std::vector<std::wstring> names;
    for (const auto& [mountPoint, type] : visible) {
        // Tested only once the map is complete: skipping earlier would list a disk's mount point
        // although an nfs mounted over it is what the path reaches.
        if (IsSkippedFilesystemType(type))
            continue;
        if (auto name = WideFromPath(mountPoint))
            names.push_back(std::move(*name));
    }
    return names;
}

std::uint64_t MountedVolumeList::TotalSize(const std::wstring& drive) const
{
    const auto path = PathFromWide(drive);
    if (!path)
        return 0;
    // The lambda owns copies of the query and path, since a hung query outlives this call.
    return m_Asking.Ask(drive, [query = m_Query, mountPoint = path->native()] { return query(mountPoint); });
}

std::uint64_t MountedVolumeList::StatvfsSize(const std::string& mountPoint)
{
    struct statvfs info {};
    if (statvfs(mountPoint.c_str(), &info) != 0)
        return 0;
    // f_blocks counts units of f_frsize: 104 blocks of 1024 give 106496.
    return TotalBytes(info.f_blocks, info.f_frsize);
}

const IVolumeList& SystemVolumes()
{
    static const MountedVolumeList volumes;
    return volumes;
}
