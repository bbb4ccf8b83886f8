#pragma once
// What the system's open-file chooser is given: the owner, the filter, and the place to start.
// It opens in the given folder with the pattern as its file name ("<folder>\*.dat"), so the
// file name box shows the pattern and the chooser starts there; the folder alone would lose to
// the last folder the system remembers for the program from the chooser's second use on.
#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

class COpenFileRequest {
public:
    // filterList: description, NUL, pattern, NUL (the list's own end follows). initialFolder
    // may be empty: then the pattern alone is the file name and the system picks the folder.
    COpenFileRequest(HWND owner, std::wstring filterList, std::wstring initialFolder, const std::wstring& pattern);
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
