#include "app/UpdateApplication.h"

#include "app/DeviceTableTexts.h"
#include "app/OutcomeWording.h"
#include "app/VersionText.h"
#include "common/Texts.h"
#include "device/Hid.h"
#include "drivecopy/DriveCopy.h"
#include "drivecopy/FileCopy.h"
#include "protocol/UpdateEngine.h"

#include <algorithm>

namespace {

// A watcher that never starts, for a front end that follows no device changes.
class CInertWatcher : public IDeviceWatcher {
public:
    bool Start() override { return false; }
    void Stop() override {}
    int Descriptor() const override { return -1; }
    void SetEventsWaitingHandler(std::function<void()> /*handler*/) override {}
    std::vector<std::uint32_t> TakeEvents() override { return {}; }
};

}  // namespace

struct CUpdateApplication::Core {
    Core(const AppSeams& seams, IUserInterface& user)
        : seams(seams)
        // Without a good table nothing is scanned (see TableIsBad), so the empty one is never used.
        , hid(seams.hidBus, seams.usbDevices, seams.watcher != nullptr ? *seams.watcher : inertWatcher,
              seams.deviceTable.table.value_or(DeviceTable{}))
        , driveCopy(user, seams.volumes, seams.stagingFolders, seams.fileCopy != nullptr ? *seams.fileCopy : fileCopy)
        , engine(hid, user, [this] { return driveCopy.RunDriveCopy(); })
    {
        if (seams.replySilenceLimit)
            engine.SetReplySilenceLimit(*seams.replySilenceLimit);
    }

    const AppSeams seams;
    CInertWatcher inertWatcher;
    FlushedFileCopy fileCopy;
    // The workers use all of these through the engine; it is declared last so that it is
    // built after them, and it joins its workers before any of them goes.
    CHid hid;
    CDriveCopy driveCopy;
    CUpdateEngine engine;
};

CUpdateApplication::CUpdateApplication(const AppSeams& seams, IFrontEnd& frontEnd)
    : m_FrontEnd(frontEnd)
    , m_Core(std::make_unique<Core>(seams, static_cast<IUserInterface&>(*this)))
{
    // The dialog's reset: no update running, a version query outstanding, no stream.
    m_Core->engine.ResetUpdateContext();
    const auto activity = [this](bool running) { OnUpdateActivity(running); };
    m_Core->engine.SetUpdateActivity(activity);
    m_Core->driveCopy.SetUpdateActivity(activity);
}

CUpdateApplication::~CUpdateApplication()
{
    Close();
}

bool CUpdateApplication::TableIsBad() const
{
    return !m_Core->seams.deviceTable.Ok();
}

void CUpdateApplication::Start(IDeviceNotifyWindow* window)
{
    if (TableIsBad()) {
        // A bad file is never replaced by other ids: no device is looked for until it is mended.
        EnableUpdateButton(false);
        DrawStatusLine({LoadText(TextDeviceTableBad), DeviceTableProblem()});
        // Said in the window's own prompt too, once the window is up.
        m_FrontEnd.ShowPromptLater(DeviceTableProblem(), PromptFormOkOnly);
        return;
    }
    // Before the first scan, which registers the window for HID arrivals and removals. The
    // window follows every other device change from the start: a drive-copy model attached
    // now keeps that registration from being made until it goes.
    m_Core->hid.SetNotifyWindow(window);
    m_Core->hid.WatchDeviceChanges();
    m_Core->engine.FirstDeviceCheck();
}

void CUpdateApplication::OnDeviceChange(std::uint32_t eventType)
{
    if (!TableIsBad())
        m_Core->engine.HandleDeviceChange(eventType);
}

void CUpdateApplication::OnUpdateButton()
{
    if (!TableIsBad())
        m_Core->engine.OnUpdateButton();
}

void CUpdateApplication::Close()
{
    m_Core->engine.Shutdown();
}

const DeviceTableLoad& CUpdateApplication::DeviceTableInForce() const
{
    return m_Core->seams.deviceTable;
}

std::wstring CUpdateApplication::DeviceTableProblem() const
{
    return TableIsBad() ? DeviceTableErrorText(m_Core->seams.deviceTable.error) : std::wstring();
}

AppState CUpdateApplication::State() const
{
    std::lock_guard lock(m_StateMutex);
    return m_State;
}

std::optional<UpdateOutcome> CUpdateApplication::LastOutcome() const
{
    return m_Core->engine.LastOutcome();
}

bool CUpdateApplication::WorkersRunning() const
{
    return m_Core->engine.WorkersRunning();
}

bool CUpdateApplication::UpdateRunning() const
{
    return m_Core->engine.UpdateRunning();
}

DeviceScan CUpdateApplication::ScanDevices()
{
    DeviceScan scan;
    if (TableIsBad())
        return scan;
    if (m_Core->hid.FindUpdateDevice() != 0) {
        // A drive-copy model wins over the receiver, as in the discovery.
        if (m_Core->hid.DriveCopyMode()) {
            scan.found = DeviceScan::Found::DriveCopyModel;
        } else {
            scan.found = DeviceScan::Found::Receiver;
            scan.receiverPath = m_Core->hid.DevicePath();
        }
    }
    scan.receiverProblem = m_Core->hid.ScanFailure();
    return scan;
}

std::vector<UpdateDeviceEntry> CUpdateApplication::ListDevices()
{
    if (TableIsBad())
        return {};
    return ListUpdateDevices(*m_Core->seams.deviceTable.table, m_Core->seams.usbDevices, m_Core->seams.hidBus);
}

std::wstring CUpdateApplication::FindDeviceDrive() const
{
    return m_Core->driveCopy.FindDeviceDrive();
}

HidFailure CUpdateApplication::OpenReceiver()
{
    if (m_Core->hid.OpenHidByPath() != 0)
        return {};
    return m_Core->hid.LastFailure();
}

HidFailure CUpdateApplication::ChannelFailure() const
{
    return m_Core->hid.LastFailure();
}

void CUpdateApplication::QueryVersion()
{
    m_Core->engine.StartVersionQuery();
}

std::chrono::milliseconds CUpdateApplication::ReplySilenceLimit() const
{
    return m_Core->engine.ReplySilenceLimit();
}

std::optional<std::wstring> CUpdateApplication::ChooseImage(UpdateWork work, const std::wstring& initialFolder)
{
    const ImageChooserWords words = ChooserWording(work);
    return m_FrontEnd.ChooseFile(words.filterText, words.pattern, words.initialName, initialFolder);
}

bool CUpdateApplication::ConfirmImage(const FirmwareInfo& record)
{
    return m_FrontEnd.ConfirmImage(ConfirmationText(record), record) == PromptOk;
}

void CUpdateApplication::ReportOutcome(const OutcomeReport& report)
{
    const UserMessage message = OutcomeWording(report);
    switch (message.form) {
    case MessageForm::None:
        return;
    case MessageForm::Prompt:
        m_FrontEnd.ShowPrompt(message.text, PromptFormOkOnly);
        return;
    case MessageForm::MessageBox:
        m_FrontEnd.ShowMessageBox(message.text, message.caption);
        return;
    }
}

void CUpdateApplication::EnableUpdateButton(bool enable)
{
    {
        std::lock_guard lock(m_StateMutex);
        m_State.updateButtonEnabled = enable;
    }
    m_FrontEnd.ShowUpdateButton(enable);
}

void CUpdateApplication::ShowStatusLine(bool show)
{
    // A receiver whose node may not be opened would otherwise look exactly like no receiver:
    // the emptied line says so instead, and its tooltip names the fix.
    const HidFailure problem = m_Core->hid.ScanFailure();
    StatusLine line;
    if (show) {
        std::lock_guard lock(m_StateMutex);
        line.text = m_State.statusText;
    } else if (problem.kind == HidFailureKind::PermissionDenied) {
        line = {LoadText(TextReceiverRefused), LoadText(TextReceiverRefusedHelp)};
    }
    {
        std::lock_guard lock(m_StateMutex);
        m_State.receiverProblem = problem;
    }
    DrawStatusLine(line);
}

void CUpdateApplication::ShowVersion(std::uint32_t versionWord)
{
    const std::wstring text = StatusVersionText(versionWord);
    {
        std::lock_guard lock(m_StateMutex);
        m_State.versionWord = versionWord;
    }
    DrawStatusLine({text, {}}, text);
}

void CUpdateApplication::DrawStatusLine(const StatusLine& line, std::optional<std::wstring> statusText)
{
    {
        std::lock_guard lock(m_StateMutex);
        if (statusText)
            m_State.statusText = std::move(*statusText);
        m_State.statusLine = line;
    }
    m_FrontEnd.ShowStatusLine(line);
}

void CUpdateApplication::ShowProgress(std::uint64_t sentBytes, std::uint64_t totalBytes)
{
    ProgressPosition progress;
    progress.percent = ProgressPercent(sentBytes, totalBytes);
    progress.totalBytes = totalBytes;
    // The last chunk may carry bytes from behind the payload.
    progress.sentBytes = std::min(sentBytes, totalBytes);
    DrawProgress(progress);
}

void CUpdateApplication::ResetProgress()
{
    // The bar goes back to its start; the counts of the stream that ended stay.
    ProgressPosition progress;
    {
        std::lock_guard lock(m_StateMutex);
        progress = m_State.progress;
    }
    progress.percent = 0;
    DrawProgress(progress);
}

void CUpdateApplication::DrawProgress(const ProgressPosition& progress)
{
    {
        std::lock_guard lock(m_StateMutex);
        m_State.progress = progress;
    }
    m_FrontEnd.ShowProgress(progress);
}

void CUpdateApplication::OnUpdateActivity(bool running)
{
    IShutdownBlocker* blocker = m_Core->seams.shutdownBlocker;
    if (blocker == nullptr)
        return;
    std::lock_guard lock(m_BlockMutex);
    if (running) {
        if (m_RunningUpdates++ == 0)
            blocker->Block(LoadText(TextAppName), LoadText(TextUpdateBlocksShutdown));
    } else if (m_RunningUpdates > 0 && --m_RunningUpdates == 0) {
        blocker->Unblock();
    }
}
