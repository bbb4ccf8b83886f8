#include "drivecopy/StagingFile.h"

#include "drivecopy/windows/WindowsFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

std::filesystem::path ProgramFolder()
{
    // The buffer grows until the whole path fits: no 260-character limit.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::filesystem::path> MachineStagingFolders()
{
    std::vector<std::filesystem::path> folders;
    if (std::filesystem::path program = ProgramFolder(); !program.empty())
        folders.push_back(std::move(program));
    // Read in UTF-16, so any folder name arrives whole.
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local != nullptr && *local != L'\0')
        folders.push_back(std::filesystem::path(local) / L"Orvane Update");
    return folders;
}

namespace {

HANDLE HandleOf(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

}  // namespace

CStagingFile::CStagingFile(std::filesystem::path path)
    : m_Path(std::move(path))
{
}

CStagingFile::~CStagingFile()
{
    // Closing the handle ends the hold on the file.
    if (m_Descriptor != -1)
        CloseHandle(HandleOf(m_Descriptor));
}

StagingResult CStagingFile::Write(std::span<const std::uint8_t> image)
{
    if (m_Descriptor == -1) {
        // The application data folder's own folder is made on first use.
        std::error_code ignored;
        std::filesystem::create_directories(m_Path.parent_path(), ignored);
        // Shared for reading only: while this run holds the file, another run (in this process
        // or another one) cannot open it for writing, and the copy can still read it. The file
        // is opened before it is emptied, so a busy file is left as the other run wrote it. A
        // link in its place is opened as the link, not followed, and refused.
        const HANDLE file = CreateFileW(m_Path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_SHARING_VIOLATION ? StagingResult::Busy : StagingResult::Failed;
        m_Descriptor = reinterpret_cast<std::intptr_t>(file);
        if (IsReparsePoint(file))
            return StagingResult::Failed;
    }
    const HANDLE file = HandleOf(m_Descriptor);

    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file))
        return StagingResult::Failed;
    std::size_t written = 0;
    while (written < image.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(image.size() - written, 1u << 20));
        DWORD done = 0;
        if (!WriteFile(file, image.data() + written, chunk, &done, nullptr) || done == 0)
            return StagingResult::Failed;
        written += done;
    }
    return StagingResult::Written;
}
