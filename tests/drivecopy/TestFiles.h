#pragma once
// Folders, image files and a drive list for the drive-copy tests.
#include "VolumeList.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// An image file of totalLength bytes whose header states the given BodyLength bytes
// (offsets 12 and 13); every other byte follows a pattern, so misplaced bytes show.
std::vector<std::uint8_t> MakeImageBytes(std::uint8_t bodyLengthHigh, std::uint8_t bodyLengthLow,
                                         std::size_t totalLength);

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The file's bytes, or nothing when there is no such file.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);

std::wstring Wide(const std::filesystem::path& path);

// A fixed list of drives that remembers which ones were asked for their size.
class FakeVolumeList : public IVolumeList {
public:
    explicit FakeVolumeList(std::vector<std::pair<std::wstring, std::uint64_t>> drives);

    std::vector<std::wstring> DriveNames() const override;
    std::uint64_t TotalSize(const std::wstring& drive) const override;

    std::vector<std::wstring> Asked() const;

private:
    std::vector<std::pair<std::wstring, std::uint64_t>> m_Drives;
    mutable std::mutex m_Lock;
    mutable std::vector<std::wstring> m_Asked;
};
