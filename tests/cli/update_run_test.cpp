// The update run: waiting for a device through the device changes, the bench of one device
// after another with its lines, tally and log, the version checked afterwards for each thing a
// receiver may do after an update, and Ctrl-C while waiting and during an update.
#include "cli/Sha256.h"
#include "tests/cli/UpdateRunFixture.h"

#include <chrono>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Presence = AfterUpdate::Presence;

// --- waiting for a device ---

TEST_F(UpdateRunTest, WaitsForADeviceChangeAndUpdatesTheReceiverThatCame)
{
    // Start leaves the command running so the test can plug devices in while it waits. Finish
    // later waits for its end and gives the exit code.
    auto command = Start({"update", "--wait", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    // Nothing is looked for between device changes; each change is one more look.
    const std::size_t scans = usb.QueryCount();
    // Gives a look that no device change asked for 200 ms to show up in the query count.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(usb.QueryCount(), scans);
    changes.PostNodesChanged();
    // Exactly one more query is expected because a look asks the USB list once while no receiver
    // is refused. In the refused case further down, a look takes two.
    ASSERT_TRUE(PollUntil([&] { return usb.QueryCount() == scans + 1; }));

    const auto receiver = PlugReceiver();
    EXPECT_EQ(Finish(command), 0) << Err();
    EXPECT_EQ(receiver->Payload(), payload);
    EXPECT_TRUE(Contains(Err(), "\nFirmware upgraded successful!\n")) << Err();
    EXPECT_EQ(Out(), "");
    // The run went back to waiting after the change that brought no device, and it must not print
    // the message again for that.
    EXPECT_EQ(Occurrences(Err(), WaitingMessage), 1u);
}

TEST_F(UpdateRunTest, AReceiverThatMayNotBeOpenedIsReportedOnceAndWaitedPast)
{
    auto command = Start({"update", "--wait", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    const auto receiver = std::make_shared<EmulatedReceiver>();
    // Added by hand so that the receiver is on the bus but refuses to be opened, until
    // SetOpenDenied lifts that below.
    bus.AddInterface({ReceiverPath, UsbVendorId, ReceiverProductId, receiver, false, false, true});
    changes.PostHidArrival();
#ifdef _WIN32
    const std::string fix = "The receiver is connected, but Windows refuses to open it (access denied).";
#else
    const std::string fix = "The receiver is connected, but this user may not open it. Install the udev rule";
#endif
    ASSERT_TRUE(ErrSays(fix)) << Err();
    // Two more looks at the receiver while it is still refused. The next change is posted only
    // after the queries of the look before it, so two changes cannot merge into one look.
    for (int change = 0; change < 2; ++change) {
        // A look at the devices asks the USB list twice while a receiver may not be opened.
        const std::size_t queries = usb.QueryCount();
        changes.PostNodesChanged();
        ASSERT_TRUE(PollUntil([&] { return usb.QueryCount() >= queries + 2; }));
    }
    EXPECT_EQ(Occurrences(Err(), fix), 1u) << Err();
    // A refused receiver must not have been sent a single report.
    EXPECT_TRUE(receiver->ReceivedReports().empty());

    // The rule installed and the receiver plugged in again.
    bus.SetOpenDenied(ReceiverPath, false);
    // Posted after the refusal is lifted: the run looks again on a change, so the other order
    // could spend the look on a receiver that is still refused.
    changes.PostHidArrival();
    EXPECT_EQ(Finish(command), 0) << Err();
    EXPECT_EQ(receiver->Payload(), payload);
}

// SECONDS is taken only where a number follows --wait; the file never is.
struct PlacingCase {
    const char* name;
    std::vector<const char*> arguments;  // FILE stands for the image
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its
// messages. Without it the struct would be shown as raw bytes.
void PrintTo(const PlacingCase& c, std::ostream* os)
{
    *os << c.name;
}

// UpdateRunTest is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class WaitLimit : public UpdateRunTest, public testing::WithParamInterface<PlacingCase> {};

TEST_P(WaitLimit, EndsWithExit3WhenNoDeviceCame)
{
    std::vector<std::string> arguments;
    // The image's path is known only once the fixture exists, after the parameter lists are built,
    // so the placeholder is replaced here. The comparison goes through std::string because == on
    // two char pointers would compare addresses.
    for (const char* argument : GetParam().arguments)
        arguments.push_back(std::string(argument) == "FILE" ? file.string() : argument);
    EXPECT_EQ(Run(arguments), 3);
    // The whole error text is compared, so a limit mistaken for the file, or a second waiting
    // message, would fail here as well.
    EXPECT_EQ(Err(), "Update firmware version: V2.05\n" + WaitingMessage + "No update device came within 0.3 s.\n");
}

// In the first placing both values follow the option, and 0.3 must become the limit and FILE the
// image. The other tests write --wait directly before the file, which must then not be taken for a
// limit.
INSTANTIATE_TEST_SUITE_P(Placings, WaitLimit,
                         testing::Values(PlacingCase{"BeforeTheFile", {"update", "--wait", "0.3", "FILE", "--yes"}},
                                         PlacingCase{"AfterTheFile", {"update", "FILE", "--yes", "--wait", "0.3"}},
                                         PlacingCase{"WithAnEqualsSign", {"update", "--wait=0.3", "--yes", "FILE"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateRunTest, CtrlCWhileWaitingEndsWithExit130AndNothingSent)
{
    auto command = Start({"update", "--wait", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    // One Ctrl-C is enough while nothing is being sent. During an update the first one only brings
    // a prompt to press it again.
    interrupts.Raise();
    EXPECT_EQ(Finish(command), 130) << Err();
    EXPECT_EQ(Out(), "");
}

// Where no device change can be followed, the terminal says so and looks once a second.
struct UnfollowedCase {
    const char* name;
    // True takes the watcher away altogether; false keeps it but makes its start fail. Both must
    // end in the same once-a-second look.
    bool noWatcher;
};

void PrintTo(const UnfollowedCase& c, std::ostream* os)
{
    *os << c.name;
}

class WithoutDeviceChanges : public UpdateRunTest, public testing::WithParamInterface<UnfollowedCase> {};

TEST_P(WithoutDeviceChanges, TheWaitStillFindsTheDevice)
{
    // Done before Start, so the command meets the missing or failing watcher from its beginning.
    if (GetParam().noWatcher)
        watcher = nullptr;
    else
        changes.SetStartFails(true);
    auto command = Start({"update", "--wait", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays("Device changes cannot be followed on this system: looking for a device once a second "
                        "instead.\n"))
        << Err();
    const auto receiver = AttachReceiver();  // nobody is told
    EXPECT_EQ(Finish(command), 0) << Err();
    EXPECT_EQ(receiver->Payload(), payload);
}

INSTANTIATE_TEST_SUITE_P(Watchers, WithoutDeviceChanges,
                         testing::Values(UnfollowedCase{"NoWatcher", true},
                                         UnfollowedCase{"WatcherCannotStart", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateRunTest, ADriveCopyModelsDriveMountedLaterIsWaitedFor)
{
    // With no drives listed, the model is seen on USB before its drive exists, which is the state
    // the second waiting message reports.
    volumes->SetDrives({});
    auto command = Start({"update", "--wait", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    PlugDriveCopyModel();
    ASSERT_TRUE(ErrSays("Waiting for the drive of the drive-copy model to appear...\n")) << Err();
    // The test posts no device change along with the drive, so the run has to notice it while
    // waiting for the drive.
    volumes->SetDrives({{drive.wstring(), DeviceDriveSize}});
    EXPECT_EQ(Finish(command), 0) << Err();
    // The update of a drive-copy model is a file copy: the image must be on the drive under this
    // name.
    EXPECT_TRUE(std::filesystem::exists(drive / "1.dat"));
}

// --- one device after another ---

TEST_F(UpdateRunTest, EachUpdatesThreeDevicesInARowPrintsTheirLinesAndLogsThem)
{
    const auto log = root.Path() / "bench.jsonl";
    auto command = Start({"update", "--each", "--log", log.string(), file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    const auto first = PlugReceiver();
    // The error text only grows, so each step waits for the nth showing of a message. Without the
    // count, the wait for the second device would be met at once by the first device's message,
    // and the test would run ahead of the command.
    ASSERT_TRUE(ErrSays(UnplugMessage, 1)) << Err();
    Unplug(first);
    ASSERT_TRUE(ErrSays(WaitingMessage, 2)) << Err();
    PlugDriveCopyModel();
    ASSERT_TRUE(ErrSays(UnplugMessage, 2)) << Err();
    UnplugDriveCopyModel();
    ASSERT_TRUE(ErrSays(WaitingMessage, 3)) << Err();
    // This device fails at chunk 6 with status 0x15. The run must count the failure and still go
    // on to wait for a fourth device.
    const auto third = PlugReceiver("/dev/hidraw-third", {}, [](EmulatedReceiver& r) { r.FailAtChunk(6, 0x15); });
    ASSERT_TRUE(ErrSays(UnplugMessage, 3)) << Err();
    Unplug(third, "/dev/hidraw-third");
    ASSERT_TRUE(ErrSays(WaitingMessage, 4)) << Err();
    interrupts.Raise();
    // The one failed device decides the exit code. Ctrl-C between devices is the normal way to end
    // the bench and gives 0 when all updates succeeded.
    EXPECT_EQ(Finish(command), 1) << Err();

    EXPECT_EQ(first->Payload(), payload);
    EXPECT_FALSE(third->UpdateDone());
    const std::vector<std::string> lines = Lines(Out());
    ASSERT_EQ(lines.size(), 4u) << Out();
    const std::regex time(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  )");
    const std::regex took(R"(  \d+\.\d s$)");
    const std::string outcomes[] = {
        std::string("Receiver  ") + ReceiverPath + "  Firmware upgraded successful!",
        "Drive-copy model  " + drive.string() + "  Firmware upgraded successful!",
        "Receiver  /dev/hidraw-third  Firmware update failure (the receiver reported a failure, status 0x15)"};
    for (std::size_t i = 0; i < 3; ++i) {
        std::smatch match;
        // regex_search accepts a match anywhere in the line, so the position is checked too: the
        // time has to stand at the very start.
        ASSERT_TRUE(std::regex_search(lines[i], match, time) && match.position(0) == 0) << lines[i];
        EXPECT_TRUE(std::regex_search(lines[i], took)) << lines[i];
        // The outcome starts at column 21: 10 characters of date, a space, 8 of time and two
        // spaces. Only the length of the expected text is compared, since the duration that
        // follows differs from run to run.
        EXPECT_EQ(lines[i].substr(21, outcomes[i].size()), outcomes[i]);
    }
    EXPECT_EQ(lines[3], "Updated: 2, failed: 1.");

    // The log holds the same, one JSON object a line, the tally last.
    const std::vector<nlohmann::json> logged = JsonLines(FileText(log));
    ASSERT_EQ(logged.size(), 4u);
    // The expected fingerprint is computed from the image file itself and must be the same in each
    // device's record.
    const std::string sha256 = *FileSha256(file.wstring());
    const char* kinds[] = {"receiver", "drive-copy", "receiver"};
    const char* endings[] = {"succeeded", "succeeded", "receiver-failed"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(logged[i]["format"], 1);
        EXPECT_EQ(logged[i]["type"], "device");
        EXPECT_EQ(logged[i]["kind"], kinds[i]);
        EXPECT_EQ(logged[i]["ending"], endings[i]);
        EXPECT_EQ(logged[i]["sha256"], sha256);
        EXPECT_EQ(logged[i]["imageVersion"], "V2.05");
        // Without --verify the field is present but null, so a reader can tell "not checked" from
        // a failed check.
        EXPECT_TRUE(logged[i]["verification"].is_null());
    }
    EXPECT_EQ(logged[1]["path"], drive.string());
    EXPECT_EQ(logged[2]["outcome"], "failed");
    EXPECT_EQ(logged[2]["message"], "Firmware update failure");
    EXPECT_EQ(logged[2]["reason"], "the receiver reported a failure, status 0x15");
    // The tally's own time is copied into the expected object because it cannot be known
    // beforehand. All else is compared whole, so an added or missing field fails. The verification
    // counts are null without --verify, and interrupted is false because Ctrl-C came between
    // devices, not during an update.
    EXPECT_EQ(logged[3], (nlohmann::json{{"format", 1},
                                         {"type", "tally"},
                                         {"time", logged[3]["time"]},
                                         {"updated", 2},
                                         {"verified", nullptr},
                                         {"notVerified", nullptr},
                                         {"failed", 1},
                                         {"interrupted", false},
                                         {"exitCode", 1}}));
}

// The stand-in receiver plugged in, unplugged and plugged in again three times: each time it
// is updated, restarts, and is verified.
TEST_F(UpdateRunTest, EachWithVerifyUpdatesAndVerifiesTheSameReceiverPluggedInThreeTimes)
{
    const auto log = root.Path() / "bench.jsonl";
    auto command = Start({"update", "--each", "--verify", "--log", log.string(), file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    // The receiver restarts at once, is away for 100 ms and comes back with the image's version,
    // so each round's verification has to follow it through a restart.
    const auto receiver = PlugReceiver(ReceiverPath, {Presence::Restarts, true, 0ms, 100ms});
    for (std::size_t round = 1; round <= 3; ++round) {
        ASSERT_TRUE(ErrSays(UnplugMessage, round)) << Err();
        Unplug(receiver);
        ASSERT_TRUE(ErrSays(WaitingMessage, round + 1)) << Err();
        // After the third round nothing is plugged in again, so Ctrl-C meets a run that is waiting
        // for a fourth device.
        if (round < 3) {
            // One object plays three devices. Its version is put back to the old one, or it would
            // come in already running the image's version.
            receiver->SetVersionWord(DefaultReceiverVersion);  // as the next device comes
            Replug(receiver);
        }
    }
    interrupts.Raise();
    EXPECT_EQ(Finish(command), 0) << Err();
    EXPECT_EQ(receiver->RestartCount(), 3u);
    EXPECT_EQ(receiver->UpdateRequestCount(), 3u);

    const std::vector<std::string> lines = Lines(Out());
    ASSERT_EQ(lines.size(), 4u) << Out();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Contains(lines[i], "  Verified: the receiver reports V2.05.")) << lines[i];
    // With --verify the tally splits the updated devices into verified and not verified; here 3 =
    // 3 + 0.
    EXPECT_EQ(lines[3], "Updated: 3 (verified: 3, not verified: 0), failed: 0.");
    const std::vector<nlohmann::json> logged = JsonLines(FileText(log));
    ASSERT_EQ(logged.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(logged[i]["verification"]["result"], "verified");
        EXPECT_EQ(logged[i]["verification"]["version"], "V2.05");
    }
    EXPECT_EQ(logged[3]["verified"], 3);
    EXPECT_EQ(logged[3]["exitCode"], 0);
}

TEST_F(UpdateRunTest, TheLogKeepsWhatEarlierRunsWrote)
{
    AttachReceiver();
    const auto log = root.Path() / "bench.jsonl";
    // The temporary stream is closed at the end of this statement, so the earlier line is in the
    // file before the first run opens it.
    std::ofstream(log, std::ios::binary) << "{\"earlier\": \"run\"}\n";
    EXPECT_EQ(Run({"update", "--log", log.string(), file.string(), "--yes"}), 0) << Err();
    EXPECT_EQ(Run({"update", "--log", log.string(), file.string(), "--yes"}), 0) << Err();
    const std::vector<nlohmann::json> logged = JsonLines(FileText(log));
    // One line from before and one from each of the two runs. A run without --each writes no
    // tally, or there would be five.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], (nlohmann::json{{"earlier", "run"}}));
    EXPECT_EQ(logged[1]["type"], "device");
    EXPECT_EQ(logged[2]["type"], "device");
}

TEST_F(UpdateRunTest, EachAsJsonLinesPrintsOneObjectADeviceAndTheTallyLast)
{
    auto command = Start({"update", "--each", "--json", "--verify", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    PlugDriveCopyModel();
    ASSERT_TRUE(ErrSays(UnplugMessage)) << Err();
    UnplugDriveCopyModel();
    ASSERT_TRUE(ErrSays(WaitingMessage, 2)) << Err();
    interrupts.Raise();
    EXPECT_EQ(Finish(command), 0) << Err();
    // The copy's read-back is what a drive-copy model's verification is.
    EXPECT_TRUE(Contains(Err(), "Verified: the copy on the drive read back whole")) << Err();
    // Every line of the standard output must parse as JSON: with --json the messages for the user
    // go to the error output instead.
    const std::vector<nlohmann::json> lines = JsonLines(Out());
    ASSERT_EQ(lines.size(), 2u) << Out();
    EXPECT_EQ(lines[0]["kind"], "drive-copy");
    EXPECT_EQ(lines[0]["verification"]["result"], "read-back");
    EXPECT_EQ(lines[1]["type"], "tally");
    // A copy that read back whole counts as verified in the tally, though its record says
    // "read-back" and no version was reported.
    EXPECT_EQ(lines[1]["verified"], 1);
}

TEST_F(UpdateRunTest, EachEndsWithExit3WhenNoDeviceCame)
{
    auto command = Start({"update", "--each", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    interrupts.Raise();
    // Ctrl-C before the first device gives 3, as when a limited wait runs out, and not the 130 of
    // a plain --wait. The tally is still printed, with zeros.
    EXPECT_EQ(Finish(command), 3) << Err();
    EXPECT_EQ(Out(), "Updated: 0, failed: 0.\n");
}

// A receiver restarts after its update: it leaves and comes back by itself. Without --verify
// that is not taken for the next device.
TEST_F(UpdateRunTest, EachDoesNotUpdateAReceiverBackFromItsRestartAgain)
{
    auto command = Start({"update", "--each", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    // An hour away means that the receiver returns when ComeBackNow is called and not by a timer,
    // so the test can first see the run waiting for the next device.
    const auto receiver = PlugReceiver(ReceiverPath, {Presence::Restarts, true, 0ms, 1h});
    ASSERT_TRUE(ErrSays(UnplugMessage)) << Err();
    // Gone for its restart: the run waits for the next device, and the receiver comes back.
    ASSERT_TRUE(ErrSays(WaitingMessage, 2)) << Err();
    receiver->ComeBackNow();
    // Two things together mark the receiver as the last one: it reports the image's version, and
    // it came back within 15 s. The next test changes the first of them.
    ASSERT_TRUE(ErrSays("This receiver already runs V2.05 and came back within 15 s of the last update: it is "
                        "taken to be that receiver back from its restart and is not updated again. Unplug it to "
                        "go on.\n"))
        << Err();
    Unplug(receiver);
    ASSERT_TRUE(ErrSays(WaitingMessage, 3)) << Err();
    interrupts.Raise();
    EXPECT_EQ(Finish(command), 0) << Err();
    EXPECT_EQ(receiver->UpdateRequestCount(), 1u);
    // One device line and the tally: the return from the restart must not add a line of its own.
    EXPECT_EQ(Lines(Out()).size(), 2u) << Out();
}

TEST_F(UpdateRunTest, EachUpdatesANewReceiverThatComesSoonAfterTheLast)
{
    auto command = Start({"update", "--each", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    const auto first = PlugReceiver(ReceiverPath, {Presence::Stays, true});
    ASSERT_TRUE(ErrSays(UnplugMessage)) << Err();
    Unplug(first);
    ASSERT_TRUE(ErrSays(WaitingMessage, 2)) << Err();
    // Same path and just as soon after the last update as a receiver back from its restart. The
    // old version it reports is what tells it apart.
    const auto second = PlugReceiver();  // still runs V1.23
    ASSERT_TRUE(ErrSays(UnplugMessage, 2)) << Err();
    Unplug(second);
    ASSERT_TRUE(ErrSays(WaitingMessage, 3)) << Err();
    interrupts.Raise();
    EXPECT_EQ(Finish(command), 0) << Err();
    EXPECT_EQ(second->Payload(), payload);
    EXPECT_GE(second->VersionQueryCount(), 1u);  // asked before it was taken for a new one
    EXPECT_EQ(Lines(Out()).size(), 3u) << Out();
}

TEST_F(UpdateRunTest, EachStoppedDuringAnUpdateEndsWithItsLineTheTallyAndExit130)
{
    auto command = Start({"update", "--each", "--json", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    const auto receiver = PlugReceiver(ReceiverPath, {}, [](EmulatedReceiver& r) { r.PauseAtChunk(4); });
    // The receiver holds the update at chunk 4, so both presses of Ctrl-C surely fall inside it.
    // Without the pause, this small image could be sent before the first one.
    ASSERT_TRUE(receiver->WaitFor([](const EmulatedReceiver& r) { return r.ChunkCount() >= 4; }));
    interrupts.Raise();
    // The second press waits for this prompt, which shows that the first was taken and did not
    // stop the update by itself.
    ASSERT_TRUE(ErrSays("Press Ctrl-C again to stop it.\n")) << Err();
    interrupts.Raise();
    EXPECT_EQ(Finish(command), 130) << Err();
    EXPECT_FALSE(receiver->UpdateDone());
    const std::vector<nlohmann::json> lines = JsonLines(Out());
    ASSERT_EQ(lines.size(), 2u) << Out();
    EXPECT_EQ(lines[0]["outcome"], "stopped");
    EXPECT_EQ(lines[0]["reason"], "stopped with Ctrl-C");
    // A stopped update counts as failed in the tally, but the exit code is 130 and not the 1 of an
    // ordinary failure.
    EXPECT_EQ(lines[1]["failed"], 1);
    EXPECT_EQ(lines[1]["interrupted"], true);
    EXPECT_EQ(lines[1]["exitCode"], 130);
}

TEST_F(UpdateRunTest, EachStopsWhenTheImageFileChangesBetweenDevices)
{
    auto command = Start({"update", "--each", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    const auto first = PlugReceiver();
    ASSERT_TRUE(ErrSays(UnplugMessage)) << Err();
    Unplug(first);
    ASSERT_TRUE(ErrSays(WaitingMessage, 2)) << Err();
    // Writes other bytes over the image while the run waits, so the file no longer matches what
    // was confirmed for the first device.
    WriteImage(PatternBytes(640, 4));
    const auto second = PlugReceiver();
    // The run ends by itself here, without Ctrl-C, as soon as the second device makes it use the
    // file again.
    EXPECT_EQ(Finish(command), 5) << Err();
    EXPECT_TRUE(Contains(Err(), "The image file has changed since its version was confirmed: no further device is "
                                "updated.\n"))
        << Err();
    EXPECT_TRUE(second->ReceivedReports().empty());
    // Ending early does not lose the tally: the first device still counts, and the second is in
    // neither number.
    EXPECT_EQ(Lines(Out()).back(), "Updated: 1, failed: 0.");
}

TEST_F(UpdateRunTest, ALogThatCannotBeWrittenStopsBeforeAnyDevice)
{
    // Attached before the run, so an update could begin at once if the log were not tried first.
    const auto receiver = AttachReceiver();
    const auto log = root.Path() / "no such folder" / "bench.jsonl";
    EXPECT_EQ(Run({"update", "--log", log.string(), file.string(), "--yes"}), 1);
    EXPECT_EQ(Err(), "The log file " + log.string() + " cannot be written.\n");
    EXPECT_TRUE(receiver->ReceivedReports().empty());
}

#ifndef _WIN32
// A log that fails on the way (a full disk) never stops an update: the terminal says so once.
TEST_F(UpdateRunTest, ALogThatFailsToBeWrittenIsToldAndTheUpdateGoesOn)
{
    const auto receiver = AttachReceiver();
    // /dev/full can be opened but fails each write for lack of space, so the check at the start
    // passes and the failure comes with the first record. The exit code still follows the update
    // alone.
    EXPECT_EQ(Run({"update", "--log", "/dev/full", file.string(), "--yes"}), 0) << Err();
    EXPECT_EQ(receiver->Payload(), payload);
    EXPECT_EQ(Occurrences(Err(), "Writing to the log file /dev/full failed: the records from here on are missing "
                                 "from it.\n"),
              1u)
        << Err();
}
#endif

TEST_F(UpdateRunTest, JsonGivesTheDevicesLineForOneUpdate)
{
    AttachReceiver();
    EXPECT_EQ(Run({"update", "--json", file.string(), "--yes"}), 0) << Err();
    const std::vector<nlohmann::json> lines = JsonLines(Out());
    ASSERT_EQ(lines.size(), 1u) << Out();
    const nlohmann::json& line = lines[0];
    EXPECT_EQ(line["format"], 1);
    EXPECT_EQ(line["type"], "device");
    EXPECT_EQ(line["kind"], "receiver");
    EXPECT_EQ(line["path"], ReceiverPath);
    EXPECT_EQ(line["file"], file.string());
    // The word holds the version as a decimal number, major times 100 plus minor: V2.05 is 2 * 100
    // + 5 = 205.
    EXPECT_EQ(line["imageVersionWord"], 205);
    EXPECT_EQ(line["outcome"], "succeeded");
    EXPECT_EQ(line["message"], "Firmware upgraded successful!");
    EXPECT_TRUE(line["reason"].is_null());
    EXPECT_TRUE(line["seconds"].is_number());
    // regex_match has to cover the whole string. Unlike the terminal's line, the JSON time has a T
    // between date and time and ends in the offset from UTC.
    EXPECT_TRUE(
        std::regex_match(line["time"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << line["time"];
}

// --- the version checked afterwards, for each thing a receiver may do after its update ---

struct VerifyCase {
    const char* name;
    // In order: whether the receiver stays, restarts or goes for good; whether it then runs the
    // image's version; how long it still answers before leaving; how long it is away. Left empty,
    // it stays with its old version.
    AfterUpdate after;
    // Seconds, kept as text because they go straight onto the command line.
    const char* timeout;
    int exitCode;
    std::string said;
    const char* result;
    // Last and with a default, so that only the row that needs it has to name it.
    bool silentAfterUpdate = false;  // answers nothing at all once the update is done
};

void PrintTo(const VerifyCase& c, std::ostream* os)
{
    *os << c.name;
}

class Verify : public UpdateRunTest, public testing::WithParamInterface<VerifyCase> {};

TEST_P(Verify, ComparesTheReportedVersionWithTheImages)
{
    const auto receiver = PlugReceiver(ReceiverPath, GetParam().after);
    if (GetParam().silentAfterUpdate)
        receiver->OnReportTaken([raw = receiver.get()](const Bytes&) {
            // Silence starts only once the update is done, so the update itself still succeeds and
            // just the version query goes unanswered. The lambda holds a plain pointer because the
            // receiver keeps the lambda: a shared pointer in it would make the receiver own
            // itself.
            if (raw->UpdateDone())
                raw->SetSilent(true);
        });
    EXPECT_EQ(Run({"update", "--verify", "--verify-timeout", GetParam().timeout, "--json", file.string(), "--yes"}),
              GetParam().exitCode)
        << Err();
    EXPECT_EQ(receiver->Payload(), payload);
    EXPECT_TRUE(Contains(Err(), "\n" + GetParam().said + "\n")) << Err();
    const std::vector<nlohmann::json> lines = JsonLines(Out());
    ASSERT_EQ(lines.size(), 1u) << Out();
    // The outcome tells of the update alone and stays "succeeded" even where the check fails. Exit
    // code 7 and the verification result carry the difference.
    EXPECT_EQ(lines[0]["outcome"], "succeeded");
    EXPECT_EQ(lines[0]["verification"]["result"], GetParam().result);
}

// These strings must stay above the table, which copies them as it is built: objects of one source
// file are initialised in the order in which they are defined.
const std::string Verified = "Verified: the receiver reports V2.05.";
const std::string Different = "Not verified: the receiver reports V1.23, the image holds V2.05.";
const std::string NotBack = "Not verified: the receiver did not come back within 1 s.";
const std::string NoAnswer = "Not verified: the receiver did not report its version within 1 s.";

// An old version is not final while time is left. In the third row the receiver answers V1.23 for
// 300 ms, is away for 150 ms and reports V2.05 after about 450 ms, well within its 10 s. Rows that
// end without the right version use up their whole limit, so those limits are short.
const VerifyCase VerifyCases[] = {
    {"RestartsWithTheImagesVersion", {Presence::Restarts, true, 0ms, 150ms}, "10", 0, Verified, "verified"},
    {"StaysWithTheImagesVersion", {Presence::Stays, true}, "10", 0, Verified, "verified"},
    // It still answers for its old firmware for a moment before it restarts.
    {"AnswersForItsOldFirmwareThenRestarts", {Presence::Restarts, true, 300ms, 150ms}, "10", 0, Verified, "verified"},
    {"StaysWithItsOldVersion", {}, "1", 7, Different, "different"},
    {"RestartsKeepingItsVersion", {Presence::Restarts, false, 0ms, 150ms}, "3", 7, Different, "different"},
    {"NeverComesBack", {Presence::NeverComesBack, true}, "1", 7, NotBack, "not-back"},
    {"StaysButAnswersNoMore", {}, "1", 7, NoAnswer, "no-answer", true},
};

// The row's name becomes the end of the test's name, so it must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(AfterTheUpdate, Verify, testing::ValuesIn(VerifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateRunTest, CtrlCWhileVerifyingEndsWithExit130)
{
    // The receiver stays away and the limit is 60 s, so a quick end can come only from Ctrl-C.
    const auto receiver = PlugReceiver(ReceiverPath, {Presence::NeverComesBack, true});
    auto command = Start({"update", "--verify", "--verify-timeout", "60", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays("Verifying: waiting up to 60 s for the receiver to report its version.\n")) << Err();
    interrupts.Raise();
    // The update had already succeeded, yet the exit code is 130, because the check that was asked
    // for did not finish. One press is enough here, as nothing is being sent any more.
    EXPECT_EQ(Finish(command), 130) << Err();
    EXPECT_TRUE(Contains(Err(), "\nVerification stopped: the receiver's version is not known.\n")) << Err();
}

}  // namespace
