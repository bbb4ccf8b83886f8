#pragma once
// The drives of this system: the mounted filesystems, named by their mount point.
#include "drivecopy/BoundedSizeQuery.h"
#include "drivecopy/VolumeList.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One line of a mount table: where a filesystem is mounted and its type, octal escapes
// (\040 for a blank, \011, \012, \134) decoded.
struct MountEntry {
    std::string mountPoint;
    std::string type;
    bool operator==(const MountEntry&) const = default;
};

// The entries of a mount table's text (source, mount point, type, options, ... per line), in
// table order; a line with fewer than three fields is left out.
std::vector<MountEntry> ParseMountTable(std::string_view table);

// Filesystem types the drive search never asks for their size, since asking could block or
// has side effects, and none of them can be the device's drive:
//   network:   nfs, nfs4, cifs, smb3, smbfs, ncpfs, 9p, afs, ceph, glusterfs, lustre
//              (a server that does not answer blocks the caller);
//   FUSE:      fuse, fuseblk, fuse.* (a user-space daemon that hangs blocks the caller);
//   automount: autofs (asking mounts the filesystem behind it, which may be on the network);
//   pseudo:    proc, sysfs, devtmpfs, devpts, cgroup, cgroup2, securityfs, debugfs, tracefs,
//              configfs, pstore, bpf, mqueue, hugetlbfs, binfmt_misc, fusectl, rpc_pipefs,
//              nsfs, efivarfs, selinuxfs (kernel interfaces, not storage).
bool IsSkippedFilesystemType(std::string_view type);

// The mounted filesystems listed in a mount table (by default this process's own).
class MountedVolumeList : public IVolumeList {
public:
    // The size of the filesystem mounted at a path; 0 when it cannot be asked.
    using SizeQuery = std::function<std::uint64_t(const std::string& mountPoint)>;

    // The machine's table and statvfs. A size query runs on a thread of its own and is
    // waited for at most answerLimit (see TotalSize).
    explicit MountedVolumeList(std::filesystem::path mountTable = "/proc/self/mounts", SizeQuery query = StatvfsSize,
                               std::chrono::milliseconds answerLimit = std::chrono::seconds(1));

    // Mount points sorted by path, each once, judged by the filesystem mounted there last (the
    // one a path reaches); skipped types left out. A mount point that cannot be written as a
    // wide string is left out too: it cannot be named.
    std::vector<std::wstring> DriveNames() const override;

    // f_blocks x f_frsize of the filesystem mounted there. A filesystem that does not answer
    // within the limit counts as 0, and while that query still hangs it is not asked again:
    // the drive-copy worker goes on and ends, so closing the window never waits on it. The
    // hung query keeps only its own thread, which ends whenever the filesystem answers.
    std::uint64_t TotalSize(const std::wstring& drive) const override;

    // statvfs f_blocks x f_frsize; 0 when statvfs fails.
    static std::uint64_t StatvfsSize(const std::string& mountPoint);

private:
    std::filesystem::path m_MountTable;
    SizeQuery m_Query;
    CBoundedSizeQuery m_Asking;
};
