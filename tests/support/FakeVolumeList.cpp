/*
 * Answers drive names and sizes from a list in memory, guarded by one mutex that the const queries
 * lock too. TotalSize also logs the name it is given, and Asked returns that log in call order.
 */
#include "tests/support/FakeVolumeList.h"

FakeVolumeList::FakeVolumeList(std::vector<std::pair<std::wstring, std::uint64_t>> drives)
    : m_Drives(std::move(drives))
{
}

void FakeVolumeList::SetDrives(std::vector<std::pair<std::wstring, std::uint64_t>> drives)
{
    std::lock_guard lock(m_Lock);
    m_Drives = std::move(drives);
}

std::vector<std::wstring> FakeVolumeList::DriveNames() const
{
    std::lock_guard lock(m_Lock);
    std::vector<std::wstring> names;
    for (const auto& drive : m_Drives)
        names.push_back(drive.first);
    return names;
}

std::uint64_t FakeVolumeList::TotalSize(const std::wstring& drive) const
{
    std::lock_guard lock(m_Lock);
    // Logged before the lookup, so repeated requests and unknown drives, which get size 0, appear
    // too.
    m_Asked.push_back(drive);
    for (const auto& [name, size] : m_Drives) {
        if (name == drive)
            return size;
    }
    return 0;
}

std::vector<std::wstring> FakeVolumeList::Asked() const
{
    std::lock_guard lock(m_Lock);
    return m_Asked;
}
