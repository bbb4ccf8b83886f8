#include "drivecopy/FileCopy.h"

#include "drivecopy/windows/WindowsFile.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace {

std::optional<std::vector<char>> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return std::nullopt;
    return bytes;
}

// Reads the file past the system's cache (FILE_FLAG_NO_BUFFERING), so the bytes come from
// the device itself. Unbuffered reads take whole sectors into sector-aligned memory: the
// buffer comes page-aligned from VirtualAlloc and is read in multiples of 64 KiB.
std::optional<std::vector<char>> ReadFromDevice(const std::filesystem::path& path)
{
    const WindowsFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_NO_BUFFERING | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    LARGE_INTEGER size{};
    if (!file.Valid() || IsReparsePoint(file.Get()) || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF)
        return std::nullopt;
    constexpr DWORD Step = 64 * 1024;
    const auto wanted = static_cast<std::size_t>(size.QuadPart);
    const std::size_t capacity = (wanted / Step + 1) * Step;
    void* const memory = VirtualAlloc(nullptr, capacity, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (memory == nullptr)
        return std::nullopt;
    std::size_t got = 0;
    bool ok = true;
    while (got + Step <= capacity) {
        DWORD read = 0;
        ok = ReadFile(file.Get(), static_cast<char*>(memory) + got, Step, &read, nullptr) != 0;
        got += read;
        if (!ok || read < Step)
            break; // the end of the file, or a failed read
    }
    std::optional<std::vector<char>> bytes;
    if (ok && got == wanted)
        bytes.emplace(static_cast<char*>(memory), static_cast<char*>(memory) + got);
    VirtualFree(memory, 0, MEM_RELEASE);
    return bytes;
}

} // namespace

bool FlushedFileCopy::CopyFlushed(const std::filesystem::path& source,
                                  const std::filesystem::path& destination) const
{
    const auto bytes = ReadWholeFile(source);
    if (!bytes || bytes->size() > MAXDWORD)
        return false;

    // A link or junction in the destination's place is not followed: its reparse point is
    // opened, found and refused.
    WindowsFile file(CreateFileW(destination.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid() || IsReparsePoint(file.Get()))
        return false;
    DWORD written = 0;
    const bool ok = SetEndOfFile(file.Get())
        && WriteFile(file.Get(), bytes->data(), static_cast<DWORD>(bytes->size()), &written, nullptr)
        && written == bytes->size() && FlushFileBuffers(file.Get());
    // Some file systems report a full device only when the file is closed.
    return file.Close() && ok;
}

bool SameFileContents(const std::filesystem::path& first, const std::filesystem::path& second)
{
    const auto firstBytes = ReadWholeFile(first);
    const auto secondBytes = ReadFromDevice(second);
    return firstBytes && secondBytes && *firstBytes == *secondBytes;
}
