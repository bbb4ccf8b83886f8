#include "drivecopy/windows/DriveLetterVolumeList.h"

#include "drivecopy/windows/QuietDriveErrors.h"

#include <windows.h>

DriveLetterVolumeList::DriveLetterVolumeList(SizeQuery query, std::chrono::milliseconds answerLimit)
    : m_Query(std::move(query))
    , m_Asking(answerLimit)
{
}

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
    std::wstring root = drive.ends_with(L'\\') ? drive : drive + L'\\';
    return m_Asking.Ask(drive, [query = m_Query, root = std::move(root)] { return query(root); });
}

std::uint64_t DriveLetterVolumeList::DiskFreeSpaceSize(const std::wstring& root)
{
    // Runs on the query's own thread: the quiet error mode is set there.
    QuietDriveErrors quiet;
    ULARGE_INTEGER total{};
    if (!GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, nullptr))
        return 0;
    return total.QuadPart;
}

const IVolumeList& SystemVolumes()
{
    static const DriveLetterVolumeList volumes;
    return volumes;
}
