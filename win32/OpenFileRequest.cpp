/*
 * Fills the open-file record and owns the strings and the name buffer it points to.
 */
#include "win32/OpenFileRequest.h"

#include <algorithm>

namespace {

// Room for any path the system can hand back.
constexpr std::size_t FileNameRoom = 32768;

}  // namespace

COpenFileRequest::COpenFileRequest(HWND owner, std::wstring filterList, std::wstring initialFolder,
                                   const std::wstring& initialName)
    : m_Filter(std::move(filterList))
    , m_Folder(std::move(initialFolder))
{
    std::wstring start;
    if (!initialName.empty()) {
        start = m_Folder;
        // Folder "C:\fw" and name "*.dat" give "C:\fw\*.dat"; a folder that already ends in a
        // slash gets no second one.
        if (!start.empty() && start.back() != L'\\' && start.back() != L'/')
            start += L'\\';
        start += initialName;
    }
    // The one extra element leaves a closing NUL even for an overlong start. The buffer is never
    // resized later, so the pointer put in the record stays valid.
    m_File.assign(std::max(FileNameRoom, start.size() + 1), L'\0');
    std::copy(start.begin(), start.end(), m_File.begin());

    m_Record.lStructSize = sizeof m_Record;
    m_Record.hwndOwner = owner;
    m_Record.lpstrFilter = m_Filter.c_str();
    m_Record.nFilterIndex = 1;
    m_Record.lpstrFile = m_File.data();
    m_Record.nMaxFile = static_cast<DWORD>(m_File.size());
    m_Record.lpstrInitialDir = m_Folder.empty() ? nullptr : m_Folder.c_str();
    m_Record.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
}
