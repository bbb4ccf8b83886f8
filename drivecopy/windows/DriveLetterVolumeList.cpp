#include "drivecopy/windows/DriveLetterVolumeList.h"

#include <windows.h>

namespace {

// Asking an empty floppy, card or disc drive for its size must fail quietly instead of
// showing the system's "insert a disk" box. The thread's own error mode is used, so other
// threads keep theirs, and it is put back afterwards.
class QuietDriveErrors {
public:
    QuietDriveErrors() { m_Changed = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &m_Previous); }
    ~QuietDriveErrors()
    {
        if (m_Changed)
            SetThreadErrorMode(m_Previous, nullptr);
    }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    DWORD m_Previous = 0;
    BOOL m_Changed = FALSE;
};

}  // namespace

std::vector<std::wstring> DriveLetterVolumeList::DriveNames() const
{
    std::vector<std::wstring> names;
    const DWORD letters = GetLogicalDrives();
    for (int index = 0; index < 26; ++index) {
        if ((letters & (DWORD{1} << index)) != 0)
            names.push_back(std::wstring{static_cast<wchar_t>(L'A' + index), L':'});
    }
    return names;
}

std::uint64_t DriveLetterVolumeList::TotalSize(const std::wstring& drive) const
{
    // "E:" alone would name the drive's current folder; the root folder is asked.
    const std::wstring root = drive.ends_with(L'\\') ? drive : drive + L'\\';
    ULARGE_INTEGER total{};
    QuietDriveErrors quiet;
    if (!GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, nullptr))
        return 0;
    return total.QuadPart;
}

const IVolumeList& SystemVolumes()
{
    static const DriveLetterVolumeList volumes;
    return volumes;
}
