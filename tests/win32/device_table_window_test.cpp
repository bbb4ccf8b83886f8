// The Win32 window with a device table from a file: it finds a receiver whose ids only the
// file names (the file in %APPDATA%\Orvane Update, or beside the program), and a bad file is
// said in its own prompt at start, on the status line, and keeps the Update button disabled.
#include "app/DeviceTableTexts.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/win32/WindowFixture.h"

#include <fstream>

namespace {

const char* const ReadmeExample = "# Orvane Update device table\n"
                                  "vendor-id = 0x1234\n"
                                  "receiver-product-id = 0x5678\n"
                                  "drive-copy-product-ids = 0x5679, 0x567a, 0x567b, 0x567c\n";

// A variable unset, then set in UTF-16 (the application data folder's name here is not in
// the system's code page); its earlier value is put back afterwards.
class ScopedWideVariable {
public:
    explicit ScopedWideVariable(const wchar_t* name)
        : m_Name(name)
    {
        if (const wchar_t* previous = _wgetenv(name))
            m_Previous = previous;
        Set(L"");
    }
    ~ScopedWideVariable() { Set(m_Previous); }
    ScopedWideVariable(const ScopedWideVariable&) = delete;
    ScopedWideVariable& operator=(const ScopedWideVariable&) = delete;

    // An empty value removes the variable.
    void Set(const std::wstring& value) { _wputenv_s(m_Name.c_str(), value.c_str()); }

private:
    std::wstring m_Name;
    std::wstring m_Previous;
};

class DeviceTableWindow : public WindowTest {
protected:
    void Write(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // As the window's main looks for the table, in the real environment.
    void FindTable()
    {
        tablePlaces = MachineDeviceTableLocations(programFolder);
        deviceTable = FindDeviceTable(tablePlaces);
    }

    const std::filesystem::path appData = root.Path() / L"Roaming \u56FA\u4EF6";
    const std::filesystem::path userFile = appData / L"Orvane Update" / L"devices.conf";
    const std::filesystem::path besideProgram = programFolder / L"devices.conf";
    ScopedEnvironment variable{DeviceTableVariable, nullptr};
    ScopedWideVariable roaming{L"APPDATA"};
};

TEST_F(DeviceTableWindow, EnablesTheUpdateButtonForAReceiverOnlyTheFileBesideTheProgramNames)
{
    receiver = bus.AddReceiver(ReceiverPath, 0x1234, 0x5678);
    Write(besideProgram, ReadmeExample);
    FindTable();
    ASSERT_TRUE(deviceTable.Ok());
    EXPECT_EQ(deviceTable.table->source, DeviceTableSource::SystemFile);
    OpenWindow();
    EXPECT_TRUE(PumpUntil([&] { return Text(IDC_STATUS_LINE) == L"V1.23"; }));
    EXPECT_TRUE(ButtonEnabled());
    EXPECT_TRUE(WorkersEnd());
}

TEST_F(DeviceTableWindow, TheUsersFileInTheApplicationDataFolderComesFirst)
{
    receiver = bus.AddReceiver(ReceiverPath, 0x1234, 0x5678);
    Write(besideProgram, "vendor-id = 0x1\nreceiver-product-id = 0x2\ndrive-copy-product-ids = 0x3\n");
    Write(userFile, ReadmeExample);
    roaming.Set(appData.wstring());
    FindTable();
    ASSERT_TRUE(deviceTable.Ok());
    EXPECT_EQ(deviceTable.table->source, DeviceTableSource::UserFile);
    EXPECT_EQ(deviceTable.table->file, userFile);
    OpenWindow();
    EXPECT_TRUE(PumpUntil([&] { return Text(IDC_STATUS_LINE) == L"V1.23"; }));
    EXPECT_TRUE(ButtonEnabled());
    EXPECT_TRUE(WorkersEnd());
}

TEST_F(DeviceTableWindow, ABadFileIsSaidInThePromptAndOnTheStatusLineAndKeepsTheButtonDisabled)
{
    receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);  // the built-in ids stand in for nothing
    Write(besideProgram, "vendor-id = 0x1234\nreceiver-product-id = 0x5678\ndrive-copy-product-ids = 0x5679\n");
    Write(userFile, "vendor-id = 0x1234\nproduct-id = 0x5678\n");
    roaming.Set(appData.wstring());
    FindTable();
    ASSERT_FALSE(deviceTable.Ok());
    OpenWindow();

    const std::wstring shown = AnswerPrompt(IDC_PROMPT_OK);
    EXPECT_EQ(shown, DeviceTableErrorText(deviceTable.error));
    EXPECT_NE(shown.find(userFile.wstring()), std::wstring::npos);
    EXPECT_EQ(deviceTable.error.line, 2u);
    EXPECT_EQ(Text(IDC_STATUS_LINE), CUpdateDlg::LoadText(62));
    EXPECT_FALSE(ButtonEnabled());

    // A device change finds nothing either: no ids stand in for the bad file.
    watcher.PostHidArrival();
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_EQ(Text(IDC_STATUS_LINE), CUpdateDlg::LoadText(62));
}

}  // namespace
