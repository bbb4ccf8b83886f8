#pragma once
// The application: the machine's devices behind the seams, the device (CHid), the drive copy
// and the update engine with its workers, wired once for every front end. A front end draws
// what this keeps (IFrontEnd), hands it the user's input (the Update button, closing) and the
// system's device changes, and reads how the last update ended as a typed outcome.
#include "app/AppSeams.h"
#include "app/FrontEnd.h"
#include "common/UpdateOutcome.h"
#include "common/UserInterface.h"
#include "device/DeviceWatcher.h"
#include "device/HidBus.h"
#include "device/UpdateDeviceList.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the application shows now.
struct AppState {
    bool updateButtonEnabled = false;
    StatusLine statusLine;
    // The receiver's version text, kept while the line is off ("V1.23" or "?"); empty until
    // the receiver has reported a version since the start.
    std::wstring statusText;
    // The last version word the receiver reported.
    std::optional<std::uint32_t> versionWord;
    ProgressPosition progress;
    // Why the attached receiver cannot be opened (for instance PermissionDenied without the
    // udev rule); kind None when there is no such receiver or it opens.
    HidFailure receiverProblem;
};

// What one device scan found.
struct DeviceScan {
    enum class Found { Nothing, Receiver, DriveCopyModel };
    Found found = Found::Nothing;
    std::string receiverPath;  // the receiver an update would use (Found::Receiver)
    HidFailure receiverProblem;  // why a receiver listed with its ids cannot be opened
};

class CUpdateApplication : private IUserInterface {
public:
    CUpdateApplication(const AppSeams& seams, IFrontEnd& frontEnd);
    // Ends and joins every worker (Close).
    ~CUpdateApplication() override;
    CUpdateApplication(const CUpdateApplication&) = delete;
    CUpdateApplication& operator=(const CUpdateApplication&) = delete;

    // --- the window's life (GUI thread) ---

    // The window is up: device changes are followed from now on (window is told which
    // watcher to listen to), then the first device check sets the button and the status line
    // and asks an attached receiver for its version. With a bad device table file nothing is
    // followed or scanned: the status line says the file is bad (its tooltip why), the button
    // stays disabled, and the front end shows DeviceTableProblem() in its prompt (OK alone)
    // once the window is up (IFrontEnd::ShowPromptLater).
    void Start(IDeviceNotifyWindow* window);
    // A device change as the system reports it (event types 7, 0x8000, 0x8004 rescan; others
    // are ignored). Nothing once closing has begun.
    void OnDeviceChange(std::uint32_t eventType);
    // The Update button: the drive copy for a drive-copy model, otherwise the HID update.
    void OnUpdateButton();
    // Ends every worker and waits for them; from then on nothing new starts. A front end that
    // shows the workers' dialogs releases them first, or a worker waiting for an answer would
    // never end.
    void Close();

    // --- the device table (any thread) ---

    // The table the discovery classifies with, and where it came from; or why the file that
    // should give it is bad (then no device is ever found).
    const DeviceTableLoad& DeviceTableInForce() const;
    // Why the table file is bad, in the user's language (file, line, problem); empty when the
    // table is good.
    std::wstring DeviceTableProblem() const;

    // --- what it shows and how the last update ended (any thread) ---
    AppState State() const;
    std::optional<UpdateOutcome> LastOutcome() const;
    bool WorkersRunning() const;
    bool UpdateRunning() const;

    // --- one command at a time, without a window (the terminal) ---

    // A device scan, as the first device check makes it, without touching the display.
    DeviceScan ScanDevices();
    // Every attached update device as the discovery classifies them.
    std::vector<UpdateDeviceEntry> ListDevices();
    // The drive-copy model's drive, or empty.
    std::wstring FindDeviceDrive() const;
    // Opens the channel to the receiver the last scan found; the failure, kind None when it
    // opened.
    HidFailure OpenReceiver();
    // Why the channel failed last (an open, a read or a write); kind None until something did.
    HidFailure ChannelFailure() const;
    // Asks the receiver for its version on a worker; State().versionWord holds the answer.
    void QueryVersion();
    // How long an update waits for a silent receiver before it fails (ReceiverSilent).
    std::chrono::milliseconds ReplySilenceLimit() const;

private:
    // IUserInterface, for the engine and the drive copy: worded here (OutcomeWording and the
    // texts beside it), the dialogs go to the front end, the state is kept here and drawn by
    // the front end.
    std::optional<std::wstring> ChooseImage(UpdateWork work, const std::wstring& initialFolder) override;
    bool ConfirmImage(const FirmwareInfo& record) override;
    void ShowProgress(std::uint64_t sentBytes, std::uint64_t totalBytes) override;
    void ResetProgress() override;
    void EnableUpdateButton(bool enable) override;
    void ShowStatusLine(bool show) override;
    void ShowVersion(std::uint32_t versionWord) override;
    void ReportOutcome(const OutcomeReport& report) override;

    void DrawProgress(const ProgressPosition& progress);

    void DrawStatusLine(const StatusLine& line, std::optional<std::wstring> statusText = std::nullopt);
    // An update (over HID or a drive copy) began or ended: the seams' shutdown blocker holds
    // while any runs.
    void OnUpdateActivity(bool running);
    bool TableIsBad() const;

    IFrontEnd& m_FrontEnd;

    mutable std::mutex m_StateMutex;
    AppState m_State;  // guarded by m_StateMutex

    std::mutex m_BlockMutex;  // taken on workers only
    int m_RunningUpdates = 0;  // guarded by m_BlockMutex

    // The device, the drive copy and the engine, which the front ends never reach themselves.
    struct Core;
    std::unique_ptr<Core> m_Core;
};
