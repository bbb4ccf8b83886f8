// The application as every front end uses it, on the emulated receiver and a scripted front
// end: what it shows (button, status line, no-access reason, progress), the record the
// confirmation is asked with, and the typed outcome of the ways an update ends.
#include "app/UpdateApplication.h"
#include "common/Texts.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/TestSeams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

namespace {

struct RecordingWindow : IDeviceNotifyWindow {
    void ListenForDeviceChanges(IDeviceWatcher& watcher) override { listened = &watcher; }
    IDeviceWatcher* listened = nullptr;
};

class ApplicationTest : public testing::Test {
protected:
    void TearDown() override
    {
        app.reset();
        EXPECT_EQ(seams.bus.OpenHandleCount(), 0u);
    }

    // The application on the seams as they are now, started as a window starts it; the
    // version query of an attached receiver has ended.
    void Start(const IVolumeList* drives = nullptr)
    {
        AppSeams appSeams = seams.Seams();
        app = std::make_unique<CUpdateApplication>(AppSeams{appSeams.hidBus, appSeams.usbDevices, appSeams.watcher,
                                                            drives != nullptr ? *drives : seams.volumes,
                                                            appSeams.stagingFolders, appSeams.fileCopy},
                                                   frontEnd);
        app->Start(&window);
        ASSERT_TRUE(WorkersEnd());
    }

    bool WorkersEnd()
    {
        return PollUntil([&] { return !app->WorkersRunning(); });
    }

    // Chooses an image of version 205 with that payload, cut to cutTo bytes when given.
    ImageBuilder ChooseImage(std::size_t payload, long cutTo = -1)
    {
        const ImageBuilder image = ImageBuilder().Version(205).Payload(PatternBytes(payload, 7));
        auto bytes = image.Bytes();
        if (cutTo >= 0)
            bytes.resize(static_cast<std::size_t>(cutTo));
        frontEnd.user.QueueChosenFile(seams.root.Write("firmware.dat", bytes).wstring());
        return image;
    }

    ScopedLanguage english{"en_US.UTF-8"};
    TestSeams seams;
    RecordingWindow window;
    ScriptedFrontEnd frontEnd;
    std::unique_ptr<CUpdateApplication> app;  // last: it goes before everything it uses
};

TEST_F(ApplicationTest, StartShowsTheReceiverAndItsVersion)
{
    seams.AttachReceiver();
    Start();
    EXPECT_EQ(window.listened, &seams.watcher);
    const AppState state = app->State();
    EXPECT_TRUE(state.updateButtonEnabled);
    EXPECT_EQ(state.statusLine, (StatusLine{L"V1.23", L""}));
    EXPECT_EQ(state.statusText, L"V1.23");
    EXPECT_EQ(state.versionWord, 0x0001007Bu);
    EXPECT_EQ(state.receiverProblem.kind, HidFailureKind::None);
    // The front end drew the same: first the empty line of a receiver whose version is not
    // known yet, then the version.
    EXPECT_EQ(frontEnd.StatusLines(), (std::vector<StatusLine>{{L"", L""}, {L"V1.23", L""}}));
    EXPECT_FALSE(app->LastOutcome());
}

TEST_F(ApplicationTest, AReceiverThatMayNotBeOpenedSaysSoAndNamesTheFix)
{
    seams.AttachReceiver();
    seams.bus.SetOpenDenied(ReceiverPath, true);
    Start();
    AppState state = app->State();
    EXPECT_FALSE(state.updateButtonEnabled);
    // The udev rule on Linux; on Windows the system or another program refuses the receiver.
    EXPECT_EQ(state.statusLine, (StatusLine{LoadText(TextReceiverRefused), LoadText(TextReceiverRefusedHelp)}));
    EXPECT_EQ(state.receiverProblem.kind, HidFailureKind::PermissionDenied);

    // With the rule in place the receiver is plugged in again: the line shows its version.
    seams.bus.SetOpenDenied(ReceiverPath, false);
    app->OnDeviceChange(DeviceArrival);
    ASSERT_TRUE(WorkersEnd());
    state = app->State();
    EXPECT_TRUE(state.updateButtonEnabled);
    EXPECT_EQ(state.statusLine, (StatusLine{L"V1.23", L""}));
    EXPECT_EQ(state.receiverProblem.kind, HidFailureKind::None);
}

// The line goes off with the receiver but the version is kept: plugged in again, the receiver
// shows it at once, before its new version query is answered.
TEST_F(ApplicationTest, UnpluggingEmptiesTheLineButKeepsTheVersion)
{
    seams.AttachReceiver();
    Start();
    seams.bus.RemoveInterface(ReceiverPath);
    app->OnDeviceChange(DeviceNodesChanged);
    AppState state = app->State();
    EXPECT_FALSE(state.updateButtonEnabled);
    EXPECT_EQ(state.statusLine, StatusLine{});
    EXPECT_EQ(state.statusText, L"V1.23");

    seams.AttachReceiver()->SetSilent(true);
    app->OnDeviceChange(DeviceArrival);
    state = app->State();
    EXPECT_TRUE(state.updateButtonEnabled);
    EXPECT_EQ(state.statusLine, (StatusLine{L"V1.23", L""}));
    app->Close();
}

// The last chunk of a payload that is not a multiple of 32 carries the bytes behind it, so the
// engine's last position lies above 100: the bar and the byte count stop at the end.
TEST_F(ApplicationTest, PositionsAboveTheEndShowAsTheEnd)
{
    seams.AttachReceiver();
    Start();
    const ImageBuilder image = ImageBuilder().Version(205).Payload(PatternBytes(1000, 7)).Trailer(PatternBytes(24));
    frontEnd.user.QueueChosenFile(seams.root.Write("firmware.dat", image.Bytes()).wstring());
    app->OnUpdateButton();
    ASSERT_TRUE(WorkersEnd());
    const std::vector<ProgressPosition> progress = frontEnd.Progress();
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress[progress.size() - 2], (ProgressPosition{100, 1000, 1000}));
    EXPECT_EQ(progress[progress.size() - 3].percent, 99u);
}

TEST_F(ApplicationTest, AnUpdateShowsItsBytesAndConfirmsTheImagesOwnRecord)
{
    const auto receiver = seams.AttachReceiver();
    Start();
    const ImageBuilder image = ChooseImage(1000);
    app->OnUpdateButton();
    ASSERT_TRUE(WorkersEnd());
    ASSERT_TRUE(app->LastOutcome());
    EXPECT_EQ(*app->LastOutcome(), UpdateOutcome{UpdateEnding::Succeeded});
    EXPECT_EQ(receiver->Payload(), image.PayloadBytes());
    EXPECT_EQ(frontEnd.ConfirmedRecords(), std::vector<FirmwareInfo>{DecodeFirmwareInfo(image.Record().data())});

    // Every position carries the bytes sent of the whole payload; the success sets the bar
    // back to 0.
    const std::vector<ProgressPosition> progress = frontEnd.Progress();
    ASSERT_GE(progress.size(), 3u);
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_EQ(progress[i].totalBytes, 1000u);
        EXPECT_LE(progress[i].sentBytes, progress[i].totalBytes);
        EXPECT_EQ(progress[i].percent, progress[i].sentBytes * 100 / 1000);
        if (i > 0) {
            EXPECT_GT(progress[i].sentBytes, progress[i - 1].sentBytes);
        }
    }
    EXPECT_EQ(progress[progress.size() - 2], (ProgressPosition{100, 1000, 1000}));
    EXPECT_EQ(progress.back().percent, 0u);
    EXPECT_EQ(app->State().progress.percent, 0u);
}

// The ways an update or a drive copy ends that the engine's own tests do not reach: each comes
// back as its typed outcome.
struct OutcomeCase {
    const char* name;
    std::function<void(ApplicationTest&)> arrange;  // before the Update button
    UpdateOutcome expected;
    bool driveCopyModel = false;  // attached instead of the receiver
    bool noDrive = false;
};

void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplicationOutcomes : public ApplicationTest, public testing::WithParamInterface<OutcomeCase> {
public:
    using ApplicationTest::ChooseImage;
    TestSeams& Seams() { return seams; }
};

TEST_P(ApplicationOutcomes, AreReportedTyped)
{
    const OutcomeCase& c = GetParam();
    if (c.driveCopyModel)
        seams.AttachDriveCopyModel();
    else
        seams.AttachReceiver();
    const FakeVolumeList noDrives({});
    Start(c.noDrive ? &noDrives : nullptr);
    c.arrange(*this);
    app->OnUpdateButton();
    ASSERT_TRUE(WorkersEnd());
    ASSERT_TRUE(app->LastOutcome());
    EXPECT_EQ(*app->LastOutcome(), c.expected);
}

const OutcomeCase OutcomeCases[] = {
    {"FileCutShortAfterItWasChosen",
     [](ApplicationTest& t) { static_cast<ApplicationOutcomes&>(t).ChooseImage(100, 512 + 28 + 50); },
     {UpdateEnding::FileRefused, ImageProblem::PayloadCutShort}},
    {"FileEndingInsideItsRecord",
     [](ApplicationTest& t) { static_cast<ApplicationOutcomes&>(t).ChooseImage(100, 512 + 20); },
     {UpdateEnding::FileRefused, ImageProblem::RecordOutsideFile}},
    {"ReceiverThatCannotBeOpenedAsTheButtonIsPressed",
     [](ApplicationTest& t) { static_cast<ApplicationOutcomes&>(t).Seams().bus.SetOpenFails(ReceiverPath, true); },
     {UpdateEnding::ChannelNotOpened}},
    {"DriveCopyOntoItsDrive",
     [](ApplicationTest& t) { static_cast<ApplicationOutcomes&>(t).ChooseImage(100); },
     {UpdateEnding::Succeeded},
     true},
    {"DriveCopyWithoutItsDrive",
     [](ApplicationTest& t) { static_cast<ApplicationOutcomes&>(t).ChooseImage(100); },
     {UpdateEnding::NoDeviceDrive},
     true,
     true},
    {"DriveCopyOfAFileShorterThanItsHeader",
     [](ApplicationTest& t) { static_cast<ApplicationOutcomes&>(t).ChooseImage(100, 15); },
     {UpdateEnding::FileRefused, ImageProblem::HeaderCutShort},
     true},
};

INSTANTIATE_TEST_SUITE_P(Endings, ApplicationOutcomes, testing::ValuesIn(OutcomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, ClosingDuringAnUpdateEndsItAsStopped)
{
    const auto receiver = seams.AttachReceiver();
    Start();
    ChooseImage(1000);
    receiver->PauseAtChunk(3);
    app->OnUpdateButton();
    ASSERT_TRUE(receiver->WaitFor([](const EmulatedReceiver& r) { return r.ChunkCount() >= 3; }));
    app->Close();
    ASSERT_TRUE(app->LastOutcome());
    EXPECT_EQ(*app->LastOutcome(), UpdateOutcome{UpdateEnding::Stopped});
    EXPECT_FALSE(receiver->UpdateDone());
}

TEST_F(ApplicationTest, ClosingAfterTheSuccessKeepsTheSuccess)
{
    seams.AttachReceiver();
    Start();
    ChooseImage(100);
    // Closing begins while the success message is on the screen.
    std::thread closer;
    std::atomic<bool> closing{false};
    frontEnd.user.OnCall([&](const UiCall& call) {
        if (call.kind != UiCall::MessageBox)
            return;
        closer = std::thread([this] { app->Close(); });
        closing = true;
    });
    app->OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return closing.load(); }));
    closer.join();
    EXPECT_FALSE(app->WorkersRunning());
    ASSERT_TRUE(app->LastOutcome());
    EXPECT_EQ(*app->LastOutcome(), UpdateOutcome{UpdateEnding::Succeeded});
}

}  // namespace

namespace {

// A bad device table file: nothing is looked for, whatever is attached at the built-in ids;
// the status line says the file is bad (the tooltip why), the button stays disabled, and a
// device change or the Update button change nothing.
TEST(ApplicationWithABadDeviceTable, FindsNothingAndSaysWhy)
{
    ScopedLanguage english("en_US.UTF-8");
    TestSeams seams;
    seams.AttachReceiver();
    seams.AttachDriveCopyModel();
    ScriptedFrontEnd frontEnd;
    RecordingWindow window;
    AppSeams appSeams = seams.Seams();
    appSeams.deviceTable = ParseDeviceTable("vendor-id = 0xfff0\nmystery = 1\n", "/etc/orvane-update/devices.conf",
                                            DeviceTableSource::SystemFile);
    CUpdateApplication app(appSeams, frontEnd);
    const std::wstring problem = L"The device table /etc/orvane-update/devices.conf, line 2: unknown key \"mystery\" "
                                 L"(the keys are vendor-id, receiver-product-id and drive-copy-product-ids)";
    EXPECT_EQ(app.DeviceTableProblem(), problem);
    EXPECT_FALSE(app.DeviceTableInForce().Ok());

    app.Start(&window);
    EXPECT_EQ(window.listened, nullptr) << "no device changes followed";
    EXPECT_EQ(app.State().statusLine, (StatusLine{L"Bad device table file", problem}));
    EXPECT_FALSE(app.State().updateButtonEnabled);
    // The front end's prompt says it too, with OK alone, once.
    const std::vector<UiCall> prompts = frontEnd.user.CallsOf(UiCall::Prompt);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, problem);
    EXPECT_EQ(prompts[0].value, PromptFormOkOnly);
    app.OnDeviceChange(0x8000);
    app.OnUpdateButton();
    EXPECT_FALSE(app.WorkersRunning());
    EXPECT_FALSE(app.State().updateButtonEnabled);
    EXPECT_EQ(app.State().statusLine.text, L"Bad device table file");
    EXPECT_EQ(app.ScanDevices().found, DeviceScan::Found::Nothing);
    EXPECT_TRUE(app.ListDevices().empty());
    EXPECT_EQ(seams.usb.QueryCount(), 0u);
    EXPECT_EQ(frontEnd.user.CallsOf(UiCall::Prompt).size(), 1u) << "said once";
}

}  // namespace
