#pragma once
// What the system's open-file chooser is given: the owner, the filter, and the place to start.
// The update's chooser opens in the given folder with the pattern as its file name
// ("<folder>\*.dat"), so the file name box shows the pattern and the chooser starts there. The
// drive copy's opens with an empty file name and the folder as its initial folder alone, which
// the system may overrule with the last folder it remembers for the program.
#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

class COpenFileRequest {
public:
    // filterList: description, NUL, pattern, NUL (the list's own end follows). initialName,
    // when not empty, is the file name behind initialFolder; initialFolder may be empty: then
    // the name alone is the file name and the system picks the folder.
    COpenFileRequest(HWND owner, std::wstring filterList, std::wstring initialFolder, const std::wstring& initialName);
    COpenFileRequest(const COpenFileRequest&) = delete;
    COpenFileRequest& operator=(const COpenFileRequest&) = delete;

    // The record for GetOpenFileNameW; it points into this object.
    OPENFILENAMEW& Record() { return m_Record; }
    const OPENFILENAMEW& Record() const { return m_Record; }

    // The full path of the chosen file, once GetOpenFileNameW has returned TRUE.
    std::wstring ChosenPath() const { return std::wstring(m_File.data()); }

private:
    std::wstring m_Filter;
    std::wstring m_Folder;
    std::vector<wchar_t> m_File;
    OPENFILENAMEW m_Record{};
};
