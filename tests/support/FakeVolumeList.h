#pragma once
// A list of drives, standing in for the machine's mounted filesystems. Thread-safe.
#include "drivecopy/VolumeList.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A list of drives that remembers which ones were asked for their size.
class FakeVolumeList : public IVolumeList {
public:
    explicit FakeVolumeList(std::vector<std::pair<std::wstring, std::uint64_t>> drives);

    // A drive mounted or unmounted meanwhile.
    void SetDrives(std::vector<std::pair<std::wstring, std::uint64_t>> drives);

    std::vector<std::wstring> DriveNames() const override;
    std::uint64_t TotalSize(const std::wstring& drive) const override;

    std::vector<std::wstring> Asked() const;

private:
    std::vector<std::pair<std::wstring, std::uint64_t>> m_Drives;
    mutable std::mutex m_Lock;
    mutable std::vector<std::wstring> m_Asked;
};
