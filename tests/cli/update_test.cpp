// update FILE through the command-line entry point: the HID update with its confirmation,
// progress and outcomes, the drive copy, and Ctrl-C during an update.
#include "protocol/QueryReports.h"
#include "tests/cli/CliFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/PollUntil.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

namespace {

// Descriptors of this process open on path (none can be counted without /proc).
int DescriptorsOpenOn(const std::filesystem::path& path)
{
    int open = 0;
#ifndef _WIN32
    std::error_code error;
    const auto target = std::filesystem::weakly_canonical(path, error);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == target)
            ++open;
    }
#else
    (void)path;
#endif
    return open;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The plain progress lines ("37%") in the order written.
std::vector<int> ProgressLines(const std::string& err)
{
    std::vector<int> positions;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.back() == '%' && line.find_first_not_of("0123456789%") == std::string::npos)
            positions.push_back(std::stoi(line));
    return positions;
}

class Update : public CliTest {
protected:
    const Bytes payload = PatternBytes(1000, 9);
    const std::filesystem::path file = WriteImage(payload);
};

TEST_F(Update, WithYesStreamsExactlyThePayloadAndExits0)
{
    const auto receiver = AttachReceiver();
    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 0);
    EXPECT_EQ(receiver->Payload(), payload);
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(receiver->MalformedCount(), 0u);

    const std::string err = Err();
    EXPECT_EQ(err.substr(0, err.find('\n')), "The receiver runs V1.23; update to V2.05?");
    EXPECT_TRUE(Contains(err, "\nFirmware upgraded successful!\n")) << err;
    // Plain lines, rising, each position once, ending at the bar's end.
    const std::vector<int> positions = ProgressLines(err);
    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end());
    EXPECT_EQ(positions.back(), 100);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(DescriptorsOpenOn(file), 0);
}

TEST_F(Update, AYesTypedOnTheTerminalConfirms)
{
    const auto receiver = AttachReceiver();
    EXPECT_EQ(Run({"update", file.string()}, "y\n"), 0);
    EXPECT_TRUE(Contains(Err(), "The receiver runs V1.23; update to V2.05? [y/N] ")) << Err();
    EXPECT_EQ(receiver->Payload(), payload);
}

TEST_F(Update, OnATerminalTheBarShowsPercentAndBytes)
{
    errIsTerminal = true;
    AttachReceiver();
    EXPECT_EQ(Run({"update", file.string(), "-y"}), 0);
    const std::string err = Err();
    EXPECT_TRUE(Contains(err, "\r[##############################] 100%  1000.0/1000.0 KiB")
                || Contains(err, "\r[##############################] 100%  1.0/1.0 KiB"))
        << err;
    // The bar's line is ended before the message.
    EXPECT_TRUE(Contains(err, "\nFirmware upgraded successful!\n")) << err;
    EXPECT_TRUE(ProgressLines(err).empty());
}

struct RefusalCase {
    const char* name;
    const char* input;
    const char* lastMessage;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedConfirmation : public Update, public testing::WithParamInterface<RefusalCase> {};

// Only what asks the receiver something (its version for the question) reached it.
void ExpectOnlyQueries(const EmulatedReceiver& receiver)
{
    EXPECT_EQ(receiver.UpdateRequestCount(), 0u);
    EXPECT_FALSE(receiver.FirmwareInfo().has_value());
    const auto queries = QueryReports();
    for (const Bytes& report : receiver.ReceivedReports())
        EXPECT_NE(std::find(queries.begin(), queries.end(), report), queries.end());
}

TEST_P(RefusedConfirmation, SendsNothingButTheVersionQueryAndExits6)
{
    const auto receiver = AttachReceiver();
    EXPECT_EQ(Run({"update", file.string()}, GetParam().input), 6);
    EXPECT_TRUE(Contains(Err(), GetParam().lastMessage)) << Err();
    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
    ExpectOnlyQueries(*receiver);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedConfirmation,
    testing::Values(RefusalCase{"No", "n\n", "[y/N] Not confirmed: nothing was sent to the device.\n"},
                    RefusalCase{"Empty", "\n", "Not confirmed: nothing was sent to the device.\n"},
                    RefusalCase{"YesNotQuiteSaid", "yess\n", "Not confirmed: nothing was sent to the device.\n"},
                    RefusalCase{"InputClosed", "",
                                "Standard input is closed: the version cannot be confirmed.\n"
                                "Not confirmed: nothing was sent to the device.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    void (*fault)(EmulatedReceiver&);
    const char* reason;  // the lines after the failure message
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedUpdate : public Update, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedUpdate, ShowsTheFailureAndExits1)
{
    const auto receiver = AttachReceiver();
    GetParam().fault(*receiver);
    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 1);
    EXPECT_TRUE(Contains(Err(), std::string("\nFirmware update failure\n") + GetParam().reason)) << Err();
    EXPECT_FALSE(Contains(Err(), "successful"));
    EXPECT_FALSE(receiver->UpdateDone());
    EXPECT_LT(receiver->Payload().size(), payload.size());
    EXPECT_EQ(DescriptorsOpenOn(file), 0);
}

#define AGAIN_AFTER_STATUS                                                                                             \
    "Check that the firmware file is meant for this receiver, then run the update again; the device may need it "      \
    "before it works again.\n"
#define AGAIN_AFTER_LOSS                                                                                               \
    "Plug the receiver in again, turn the controller on and run the update again; the device may need it before "      \
    "it works again.\n"
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedUpdate,
    testing::Values(FailureCase{"FailureStatusMidStream",
                                [](EmulatedReceiver& r) { r.FailAtChunk(5, StatusFailure15); },
                                "The receiver reported the failure status 0x15.\n" AGAIN_AFTER_STATUS},
                    FailureCase{"AbortStatusMidStream", [](EmulatedReceiver& r) { r.FailAtChunk(12, StatusFailure18); },
                                "The receiver reported the failure status 0x18.\n" AGAIN_AFTER_STATUS},
                    FailureCase{"UnpluggedMidStream", [](EmulatedReceiver& r) { r.UnplugAtChunk(4); },
                                "The receiver was unplugged during the update.\n" AGAIN_AFTER_LOSS}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Update, AReceiverThatFallsSilentIsNamedWithTheLimit)
{
    const auto receiver = AttachReceiver();
    receiver->PauseAtChunk(3);  // nothing is answered from the third chunk on
    replySilenceLimit = std::chrono::milliseconds(300);
    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 1);
    EXPECT_TRUE(Contains(Err(), "\nFirmware update failure\nThe receiver did not answer for 0.3 s.\n" AGAIN_AFTER_LOSS))
        << Err();
}
#undef AGAIN_AFTER_STATUS
#undef AGAIN_AFTER_LOSS

// A report the system refuses to write: the terminal says which and why, in the system's words.
TEST_F(Update, AReportThatCannotBeWrittenIsNamedWithTheSystemsWords)
{
    const auto receiver = AttachReceiver();
    receiver->RefuseWriteOfChunk(0);
    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 1);
    EXPECT_TRUE(Contains(Err(), "\nFirmware update failure\nA report could not be written to the receiver: "
                                "Input/output error\n"))
        << Err();
    EXPECT_FALSE(receiver->FirmwareInfo());
}

// What the receiver gets in a whole update of image, whose file ends with its payload: the
// update request, the firmware information (its words most significant byte first), one data
// frame per 32 bytes of payload and the update-finished frame. Polls and version queries, whose
// number depends on timing, are left out.
std::vector<Bytes> SpecifiedUpdateFrames(const ImageBuilder& image)
{
    std::vector<Bytes> frames{{0x00, 0x1A, 0x01, 0x00, 0x00}};
    const auto record = image.Record();
    Bytes info{0x00, 0x16, 0x1F, 0x00, 0x01, 0x1C, 0x00};
    for (std::size_t word = 0; word < 16; word += 4)
        info.insert(info.end(), {record[word + 3], record[word + 2], record[word + 1], record[word]});
    info.insert(info.end(), record.begin() + 16, record.end());
    frames.push_back(info);
    const Bytes& payload = image.PayloadBytes();
    for (std::size_t at = 0; at < payload.size(); at += 32) {
        const auto n = static_cast<std::uint8_t>(std::min<std::size_t>(32, payload.size() - at));
        Bytes chunk{0x00, 0x16, static_cast<std::uint8_t>(n + 3), 0x00, 0x00, n, 0x00};
        chunk.insert(chunk.end(), payload.begin() + static_cast<long>(at), payload.begin() + static_cast<long>(at + n));
        frames.push_back(chunk);
    }
    frames.push_back({0x00, 0x16, 0x01, 0x00, 0x02});
    return frames;
}

std::vector<Bytes> FramesWithoutQueries(const EmulatedReceiver& receiver)
{
    std::vector<Bytes> frames = receiver.ReceivedFrames();
    std::erase_if(frames, [](const Bytes& frame) {
        return frame == Bytes{0x00, 0x1D, 0x01, 0x00, 0x00} || frame == Bytes{0x00, 0x16, 0x01, 0x00, 0x04};
    });
    return frames;
}

// A receiver may number its input reports as it likes: every input report is a reply. Whatever
// id its replies carry, the version shows and the update sends exactly the protocol's frames.
class ReplyReportId : public Update, public testing::WithParamInterface<std::uint8_t> {};

TEST_P(ReplyReportId, VersionAndUpdateWorkWhateverIdTheRepliesCarry)
{
    const auto receiver = AttachReceiver();
    receiver->SetInputReportId(GetParam());

    EXPECT_EQ(Run({"version"}), 0);
    EXPECT_EQ(Out(), "V1.23\n");

    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 0);
    EXPECT_TRUE(Contains(Err(), "\nFirmware upgraded successful!\n")) << Err();
    EXPECT_EQ(FramesWithoutQueries(*receiver), SpecifiedUpdateFrames(image));
    EXPECT_EQ(receiver->MalformedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ids, ReplyReportId, testing::Values(0x01, 0x02, 0x81),
                         [](const auto& info) { return "Id" + HexName(info.param).substr(2); });

TEST_F(Update, AFileThatFailsTheImageCheckIsRefusedBeforeTheReceiverHearsAnything)
{
    const auto receiver = AttachReceiver();
    const auto cut = root.Write("cut.dat", ImageBuilder().Payload(PatternBytes(1000)).StatedLength(2000).Bytes());
    EXPECT_EQ(Run({"update", cut.string(), "--yes"}), 5);
    EXPECT_EQ(Err(), "The file ends before the end of its firmware image.\n");
    EXPECT_TRUE(receiver->ReceivedReports().empty());
}

TEST_F(Update, NoDeviceExits3)
{
    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 3);
    EXPECT_EQ(Err(), "No update device is attached.\n");
}

struct VersionQuestionCase {
    const char* name;
    std::uint32_t imageVersion;
    std::optional<std::uint32_t> receiverWord;  // nothing: the receiver does not answer the query
    const char* question;
};

// The wait for the version: the default, over as soon as the receiver answers; short for one
// that never does.
std::string VersionWait(const VersionQuestionCase& c)
{
    return c.receiverWord ? "5" : "0.2";
}

void PrintTo(const VersionQuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

class VersionQuestion : public Update, public testing::WithParamInterface<VersionQuestionCase> {};

// The question shows the version the receiver runs beside the image's, and what the update
// would be; nothing but the version query has reached the receiver when it is asked.
TEST_P(VersionQuestion, NamesBothVersions)
{
    const auto receiver = AttachReceiver();
    if (GetParam().receiverWord)
        receiver->SetVersionWord(*GetParam().receiverWord);
    else
        receiver->SetSilent(true);
    const auto image =
        root.Write("image.dat", ImageBuilder().Version(GetParam().imageVersion).Payload(payload).Bytes());
    EXPECT_EQ(Run({"update", image.string(), "--timeout", VersionWait(GetParam())}, "n\n"), 6);
    EXPECT_EQ(Err(), std::string(GetParam().question) + " [y/N] Not confirmed: nothing was sent to the device.\n");
    ExpectOnlyQueries(*receiver);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionQuestion,
    testing::Values(VersionQuestionCase{"Newer", 205, 123, "The receiver runs V1.23; update to V2.05?"},
                    VersionQuestionCase{"Older", 205, 768,
                                        "The receiver runs V7.68; V2.05 is an older version. Go back to V2.05 (a "
                                        "downgrade)?"},
                    VersionQuestionCase{"Same", 205, 205, "The receiver runs V2.05 already; install V2.05 again?"},
                    // The receiver's high half is not shown, nor compared.
                    VersionQuestionCase{"SameWithHighHalf", 205, 0x00010000 | 205,
                                        "The receiver runs V2.05 already; install V2.05 again?"},
                    VersionQuestionCase{"BetaOfTheSameNumber", 0x00030000 | 205, 205,
                                        "The receiver runs V2.05; update to V2.05  Beta3?"},
                    VersionQuestionCase{"OlderBeta", 0x00030000 | 105, 205,
                                        "The receiver runs V2.05; V1.05  Beta3 is an older version. Go back to V1.05  "
                                        "Beta3 (a downgrade)?"},
                    VersionQuestionCase{"ReceiverWithoutVersion", 205, 0xFFFFFFFF,
                                        "The receiver has no version to show; update to V2.05?"},
                    VersionQuestionCase{"NoAnswer", 205, std::nullopt,
                                        "The receiver did not answer the version query; update to V2.05 anyway?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Update, AFileThatCannotBeOpenedIsNamedWithTheReason)
{
    const auto receiver = AttachReceiver();
    const auto folder = root.Path() / "firmware";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(Run({"update", folder.string(), "--yes"}), 5);
    EXPECT_EQ(Err(), "Open file error! Please check the file!\n" + folder.string() + ": it is a folder, not a file\n");
    EXPECT_TRUE(receiver->ReceivedReports().empty());
}

// The drive copy asks too, before anything is staged or copied: the file, the bytes of its
// drive-copy image and the drive.
class DriveCopy : public Update {
protected:
    void SetUp() override { AttachDriveCopyModel(); }

    std::string Question() const
    {
        return "Copy the drive-copy image of " + file.string() + " (" + std::to_string(image.InfoOffset())
               + " bytes) onto the drive " + drive.string() + "?";
    }
    bool Staged() const { return std::filesystem::exists(programFolder / "1.dat"); }
    bool Copied() const { return std::filesystem::exists(drive / "1.dat"); }
};

TEST_F(DriveCopy, AYesCopiesTheDriveCopyImage)
{
    EXPECT_EQ(Run({"update", file.string()}, "y\n"), 0);
    EXPECT_EQ(Err(), Question() + " [y/N] Firmware upgraded successful!\n");
    const Bytes whole = image.Bytes();
    const Bytes staged(whole.begin(), whole.begin() + image.InfoOffset());
    {
        std::ifstream copied(drive / "1.dat", std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(copied), {}), staged);
    }

    std::filesystem::remove(drive / "1.dat");
    EXPECT_EQ(Run({"update", "--yes", file.string()}), 0);
    EXPECT_EQ(Err(), Question() + "\nFirmware upgraded successful!\n");
    EXPECT_TRUE(Copied());
}

TEST_F(DriveCopy, NoOrAClosedInputCopiesNothingAndExits6)
{
    EXPECT_EQ(Run({"update", file.string()}, "n\n"), 6);
    EXPECT_EQ(Err(), Question() + " [y/N] Not confirmed: nothing was sent to the device.\n");
    EXPECT_EQ(Run({"update", file.string()}), 6);
    EXPECT_EQ(Err(), Question()
                         + " [y/N] Standard input is closed: the copy cannot be confirmed.\n"
                           "Not confirmed: nothing was sent to the device.\n");
    EXPECT_FALSE(Staged());
    EXPECT_FALSE(Copied());
}

// Refused before the question: nothing to answer for.
TEST_F(DriveCopy, AFileWithoutItsWholeDriveCopyImageExits5)
{
    Bytes cut = ImageBuilder().BodyLength(0x0180).Payload(payload).Bytes();
    cut.resize(0x0180 + 512 - 1);
    const auto path = root.Write("cut.dat", cut);
    EXPECT_EQ(Run({"update", path.string(), "--yes"}), 5);
    EXPECT_EQ(Err(), "The file ends before the end of its drive-copy image (896 bytes).\n");
    EXPECT_EQ(Run({"update", root.Write("short.dat", {1, 2, 3}).string(), "--yes"}), 5);
    EXPECT_EQ(Err(), "The file ends inside its 16-byte header.\n");
    EXPECT_FALSE(Staged());
    EXPECT_FALSE(Copied());
}

TEST_F(DriveCopy, WithoutItsDriveExits3)
{
    volumes = std::make_unique<FakeVolumeList>(std::vector<std::pair<std::wstring, std::uint64_t>>{});
    EXPECT_EQ(Run({"update", file.string()}), 3);
    EXPECT_EQ(Err(), "No update drive was found. Please connect the device and try again.\n");
    EXPECT_FALSE(Staged());
}

// Ctrl-C while the stream is held at chunk 5 by the receiver.
class Interrupted : public Update {
protected:
    void SetUp() override
    {
        receiver = AttachReceiver();
        receiver->PauseAtChunk(5);
        command = Start({"update", file.string(), "--yes"});
        ASSERT_TRUE(receiver->WaitFor([](const EmulatedReceiver& r) { return r.ChunkCount() >= 5; }));
    }

    bool Warned() const
    {
        return PollUntil([&] {
            return Contains(Err(), "\nAn update is running. Stopping it now leaves the device needing a new "
                                   "update. Press Ctrl-C again to stop it.\n");
        });
    }

    std::shared_ptr<EmulatedReceiver> receiver;
    RunningCommand command;
};

TEST_F(Interrupted, OnceWarnsAndTheUpdateGoesOnToSuccess)
{
    interrupts.Raise();
    ASSERT_TRUE(Warned()) << Err();
    receiver->ResumeReplies();
    EXPECT_EQ(Finish(command), 0) << Err();
    EXPECT_EQ(receiver->Payload(), payload);
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_FALSE(Contains(Err(), "stopped"));
}

TEST_F(Interrupted, TwiceStopsCleanlyAndExits130)
{
    interrupts.Raise();
    ASSERT_TRUE(Warned()) << Err();
    interrupts.Raise();
    EXPECT_EQ(Finish(command), 130) << Err();
    EXPECT_TRUE(Contains(Err(), "\nThe update was stopped. The device needs a new update before it works again.\n"))
        << Err();
    EXPECT_FALSE(receiver->UpdateDone());
    // The command has returned: its workers are joined, its handles and the image closed.
    EXPECT_EQ(bus.OpenHandleCount(), 0u);
    EXPECT_EQ(DescriptorsOpenOn(file), 0);
}

// Ctrl-C pressed twice after the success message, before the workers have ended: the firmware
// is installed, and the exit code says so.
TEST_F(Update, InterruptedTwiceAfterTheSuccessStillExits0)
{
    const auto receiver = AttachReceiver();
    // The update worker's rescan comes after the success message; the presses come there.
    usb.OnQuery([&] {
        if (!receiver->UpdateDone())
            return;
        usb.OnQuery({});
        interrupts.Raise();
        EXPECT_TRUE(PollUntil([&] { return Contains(Err(), "Press Ctrl-C again"); })) << Err();
        interrupts.Raise();
        // The command sees the second press while this worker still runs (it polls every 10 ms).
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 0) << Err();
    EXPECT_TRUE(Contains(Err(), "\nFirmware upgraded successful!\n")) << Err();
    EXPECT_FALSE(Contains(Err(), "stopped")) << Err();
}

#ifndef _WIN32
// The same with real signals: the command takes Ctrl-C over while it runs.
class InterruptedBySignal : public Update {};

TEST_F(InterruptedBySignal, TwoSignalsStopTheUpdate)
{
    takeOverSignals = true;
    const auto receiver = AttachReceiver();
    receiver->PauseAtChunk(5);
    auto command = Start({"update", file.string(), "--yes"});
    ASSERT_TRUE(receiver->WaitFor([](const EmulatedReceiver& r) { return r.ChunkCount() >= 5; }));
    std::raise(SIGINT);
    ASSERT_TRUE(PollUntil([&] { return Contains(Err(), "Press Ctrl-C again"); })) << Err();
    std::raise(SIGINT);
    EXPECT_EQ(Finish(command), 130) << Err();
    EXPECT_FALSE(receiver->UpdateDone());
    EXPECT_TRUE(Contains(Err(), "The update was stopped."));
}
#endif

}  // namespace
