// What the system's file chooser is given: the folder to open in and, for the update, the same
// folder with the pattern as the initial file name, so that it opens where the user is on every
// use; for the drive copy no file name. And the real chooser under Wine opening there.
// The window fixture first: the chooser's header brings the system's COM headers, whose
// "interface" macro the emulated bus's header does not survive.
#include "tests/win32/WindowFixture.h"

#include "tests/support/TempFolder.h"
#include "win32/OpenFileRequest.h"

#include <gtest/gtest.h>

namespace {

const std::wstring Filter = std::wstring(L"File type(*.dat)\0*.dat\0", 23);

struct RequestCase {
    const char* name;
    std::wstring folder;
    std::wstring initialName;  // what the chooser is asked to start with
    std::wstring file;  // the file name box's start
};

void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenFileRequestCases : public testing::TestWithParam<RequestCase> {};

TEST_P(OpenFileRequestCases, StartsInTheFolderWithTheNameGiven)
{
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    const COpenFileRequest request(owner, Filter, GetParam().folder, GetParam().initialName);
    const OPENFILENAMEW& record = request.Record();

    EXPECT_EQ(record.lStructSize, sizeof(OPENFILENAMEW));
    EXPECT_EQ(record.hwndOwner, owner);
    EXPECT_EQ(std::wstring(record.lpstrFile), GetParam().file);
    EXPECT_GT(record.nMaxFile, GetParam().file.size());
    EXPECT_GE(record.nMaxFile, 32768u);  // room for any path the chooser hands back
    if (GetParam().folder.empty())
        EXPECT_EQ(record.lpstrInitialDir, nullptr);
    else
        EXPECT_EQ(std::wstring(record.lpstrInitialDir), GetParam().folder);
    EXPECT_EQ(std::wstring(record.lpstrFilter, Filter.size() + 1), Filter + L'\0');
    EXPECT_EQ(record.nFilterIndex, 1u);
    const DWORD flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    EXPECT_EQ(record.Flags, flags);
}

const std::wstring LongFolder = L"C:\\" + std::wstring(40000, L'x');

INSTANTIATE_TEST_SUITE_P(
    Folders, OpenFileRequestCases,
    testing::Values(RequestCase{"Folder", L"C:\\\u56FA\u4EF6 V2", L"*.dat", L"C:\\\u56FA\u4EF6 V2\\*.dat"},
                    RequestCase{"DriveRoot", L"C:\\", L"*.dat", L"C:\\*.dat"},
                    RequestCase{"NetworkShare", L"\\\\server\\share\\images", L"*.dat",
                                L"\\\\server\\share\\images\\*.dat"},
                    RequestCase{"NoFolder", L"", L"*.dat", L"*.dat"},
                    RequestCase{"FolderLongerThanTheUsualRoom", LongFolder, L"*.dat", LongFolder + L"\\*.dat"},
                    // The drive copy's: the folder alone, no file name.
                    RequestCase{"FolderWithoutAName", L"C:\\\u56FA\u4EF6 V2", L"", L""}),
    [](const auto& info) { return std::string(info.param.name); });

// The current folder for the span of a test.
class CurrentFolderFor {
public:
    explicit CurrentFolderFor(const std::filesystem::path& folder)
        : m_Before(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolderFor() { std::filesystem::current_path(m_Before); }
    CurrentFolderFor(const CurrentFolderFor&) = delete;
    CurrentFolderFor& operator=(const CurrentFolderFor&) = delete;

private:
    std::filesystem::path m_Before;
};

// The open-file dialog's own controls: the file name box and the file-type box.
constexpr int FileNameBox = 0x47C;  // cmb13
constexpr int FileTypeBox = 0x470;  // cmb1

std::wstring ChooserFolder(HWND chooser)
{
    wchar_t folder[MAX_PATH * 4] = {};
    SendMessageW(chooser, CDM_GETFOLDERPATH, static_cast<WPARAM>(std::size(folder)), reinterpret_cast<LPARAM>(folder));
    return folder;
}

// The window with the system's own chooser.
class RealChooser : public WindowTest {
protected:
    // Presses Update with folder as the current folder, checks where the chooser starts and
    // what its file name box holds, and cancels it (which ends the run).
    void ExpectTheChooserToStartIn(const std::filesystem::path& folder, const std::wstring& name)
    {
        CurrentFolderFor current(folder);
        ClickUpdate();
        HWND chooser = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (chooser = FindOwnedWindowWithControl(window, FileTypeBox)) != nullptr; }));
        EXPECT_EQ(std::filesystem::path(ChooserFolder(chooser)), folder);
        EXPECT_EQ(WindowText(GetDlgItem(chooser, FileNameBox)), name);
        PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(chooser); }));
        ASSERT_TRUE(UpdateEnds());
    }

    const std::filesystem::path first = root.Path() / L"\u56FA\u4EF6 V2";
    const std::filesystem::path second = root.Path() / L"second images";
    bool m_FoldersMade = [this] {
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second);
        return true;
    }();
};

// On each use the update's real chooser opens in the folder that is current at that moment,
// with the pattern in its file name box, also after it has been used in another folder.
TEST_F(RealChooser, OfTheUpdateOpensInTheCurrentFolderEveryTime)
{
    receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    OpenWindow(/*useRealChooser=*/true);
    ASSERT_TRUE(PumpUntil([&] { return Text(IDC_STATUS_LINE) == L"V1.23"; }));
    ASSERT_TRUE(WorkersEnd());

    for (const auto& folder : {first, second, first})
        ASSERT_NO_FATAL_FAILURE(ExpectTheChooserToStartIn(folder, L"*.dat"));
}

// The drive copy's real chooser starts in the current folder with an empty file name.
TEST_F(RealChooser, OfTheDriveCopyStartsInTheCurrentFolderWithoutAFileName)
{
    usb.SetDevices({{UsbVendorId, DriveCopyProductIds[0]}});
    OpenWindow(/*useRealChooser=*/true);
    ASSERT_TRUE(PumpUntil([&] { return ButtonEnabled(); }));

    ExpectTheChooserToStartIn(first, L"");
}

}  // namespace
