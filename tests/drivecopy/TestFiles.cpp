#include "TestFiles.h"

#include "WidePath.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-drivecopy-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
    m_Path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

std::vector<std::uint8_t> MakeImageBytes(std::uint8_t bodyLengthHigh, std::uint8_t bodyLengthLow,
                                         std::size_t totalLength)
{
    std::vector<std::uint8_t> bytes(totalLength);
    for (std::size_t i = 0; i < totalLength; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251 + 3);
    if (totalLength > 13) {
        bytes[12] = bodyLengthHigh;
        bytes[13] = bodyLengthLow;
    }
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush())
        ADD_FAILURE() << "cannot write " << path;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::wstring Wide(const std::filesystem::path& path)
{
    const auto wide = WideFromPath(path);
    if (!wide)
        ADD_FAILURE() << "path is not UTF-8: " << path;
    return wide.value_or(std::wstring());
}

FakeVolumeList::FakeVolumeList(std::vector<std::pair<std::wstring, std::uint64_t>> drives)
    : m_Drives(std::move(drives))
{
}

std::vector<std::wstring> FakeVolumeList::DriveNames() const
{
    std::vector<std::wstring> names;
    for (const auto& drive : m_Drives)
        names.push_back(drive.first);
    return names;
}

std::uint64_t FakeVolumeList::TotalSize(const std::wstring& drive) const
{
    std::lock_guard lock(m_Lock);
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
