// Recording and replaying the device exchange through the command line: every recording in
// tests/recordings/ replays to its recorded outcome with the same written reports; a replay
// that is written other bytes fails naming the event; bad recordings are refused clearly; a
// recording that cannot be written does not stop an update.
#include "protocol/QueryReports.h"
#include "tests/cli/CliFixture.h"
#include "tests/support/Recordings.h"

#include "recording/RecordingFormat.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

// An empty part counts as contained, because find returns 0 for it, so a check against an empty
// text proves nothing.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Runs the command line against a recording and records that run in turn. A test can then hold the
// two recordings against each other instead of judging by the exit code and the printed text
// alone.
class Recording : public CliTest {
protected:
    // The same 600 ms that make_recordings sets when it takes the sessions. The two must stay
    // equal, or a session in which the receiver falls silent could run differently when replayed.
    // The field belongs to a base class, so it is assigned here and not in an initializer list.
    Recording() { replySilenceLimit = std::chrono::milliseconds(600); }

    // Replays the recording with the command it was taken with, recording the replay; the
    // exit code and what the replay wrote.
    int Replay(const fs::path& file, const std::vector<std::string>& extra = {})
    {
        // The tool's own options come first, then the extra ones, then the recorded command with
        // its options. The replay is recorded too, which gives the tests something to compare byte
        // for byte.
        std::vector<std::string> arguments{"--replay", file.string(), "--record", replayed.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The file goes along with its content because make_recordings names an update's image by
        // file name alone, relative to the folder the recording lies in.
        for (const std::string& argument : ReplayedCommand(LoadRecording(file), file))
            arguments.push_back(argument);
        return Run(arguments);
    }

    // One name for every replay in a test. A second Replay() writes over the first, which the tool
    // allows because the old file is a recording, so load it before replaying again.
    const fs::path replayed = root.Path() / "replayed.jsonl";
};

TEST_F(Recording, EveryRecordingReplaysToItsOutcomeWithTheSameWrittenReports)
{
    const auto files = RecordingsIn(RecordingsFolder());
    // Guards against a loop over nothing: with a wrong or empty folder the test would pass without
    // a replay. Five is the number of receiver sessions in make_recordings, which it can take even
    // where the two drive-copy sessions are left out.
    ASSERT_GE(files.size(), 5u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const RecordedExchange recorded = LoadRecording(file);
        // Must stop the test, since the lines below read exitCode from a constant JSON object,
        // where a missing key may not be looked up with brackets.
        ASSERT_TRUE(recorded.end.contains("exitCode")) << "taken with the terminal front end";

        EXPECT_EQ(Replay(file), recorded.end["exitCode"].get<int>()) << Err();
        // A recording without an output field stands for a session that printed nothing.
        EXPECT_EQ(Out(), recorded.end.value("output", ""));
        // Needed beside the exit code: a replay that departs from its recording exits with 1, so a
        // session recorded with 1 could depart and still match.
        EXPECT_FALSE(Contains(Err(), "Replay failed")) << Err();
        const RecordedExchange replay = LoadRecording(replayed);
        EXPECT_EQ(ExchangedWrites(replay), ExchangedWrites(recorded));
        // The replay's recording names its source as a replay, so it cannot be taken for an
        // exchange with a receiver.
        EXPECT_EQ(replay.header["source"], "replay");
    }
}

// A drive copy replays on the recorded drives with the recorded result, on a machine without
// any drive: the recorded question names the recorded drive, and nothing is copied.
TEST_F(Recording, ADriveCopyReplaysWithoutAnyDrive)
{
    // Replaces the fixture's volumes before the first run. With no volume on the machine, any
    // drive named in the output must come from the recording.
    volumes = std::make_unique<FakeVolumeList>(std::vector<std::pair<std::wstring, std::uint64_t>>{});
    for (const char* name : {"drive-copy.jsonl", "drive-copy-drive-full.jsonl"}) {
        SCOPED_TRACE(name);
        const fs::path file = RecordingsFolder() / name;
        const RecordedExchange recorded = LoadRecording(file);
        // Exactly one copy is expected, and element 0 is read without a further check.
        ASSERT_EQ(recorded.driveCopies.size(), 1u);

        EXPECT_EQ(Replay(file), recorded.end["exitCode"].get<int>()) << Err();
        const std::string recordedDrive = fs::path(recorded.driveCopies[0].drive).string();
        // make_recordings takes these sessions with --yes, so the question appears in Err()
        // although nobody has to answer it.
        EXPECT_TRUE(Contains(Err(), "onto the drive " + recordedDrive + "?")) << Err();
        // The recorded result picks the message: a copy recorded as failed, as on the filled-up
        // drive, must be reported as failed here too, though no real drive refused it.
        EXPECT_TRUE(Contains(Err(), recorded.driveCopies[0].copied ? "Firmware upgraded successful!"
                                                                   : "Copying the firmware to the device failed!"))
            << Err();
        EXPECT_FALSE(Contains(Err(), "Replay failed")) << Err();
        // Looks in both places a copy could have landed: the fixture's own drive here, and the
        // path the recording names in the next check.
        EXPECT_FALSE(fs::exists(drive / "1.dat"));
        EXPECT_FALSE(fs::exists(recordedDrive + "/1.dat"));
        // The replay's own recording found what the recording holds.
        const RecordedExchange replay = LoadRecording(replayed);
        // The scans match although the machine's volume list is empty, which shows that the replay
        // is fed the recorded scans and not the machine's.
        EXPECT_EQ(replay.driveScans, recorded.driveScans);
        ASSERT_EQ(replay.driveCopies.size(), 1u);
        EXPECT_EQ(replay.driveCopies[0].length, recorded.driveCopies[0].length);
        EXPECT_EQ(replay.driveCopies[0].copied, recorded.driveCopies[0].copied);
    }
}

// Runs the tool directly and not through Replay(), because Replay() would use the recorded command
// and with it the recorded image.
TEST_F(Recording, AReplayedDriveCopyOfAnotherImageFailsNamingTheCopy)
{
    const fs::path file = RecordingsFolder() / "drive-copy.jsonl";
    const RecordedExchange recorded = LoadRecording(file);
    ASSERT_EQ(recorded.driveCopies.size(), 1u);
    // An image whose drive-copy part is longer.
    image = ImageBuilder().Version(205).BodyLength(0x0180).Payload(PatternBytes(3000, 7));
    const fs::path other = root.Write("other.dat", image.Bytes());
    // Taken as the number of bytes a drive copy of this image holds; the message checked below
    // must give it as the copied length.
    const std::size_t length = image.InfoOffset();
    // With equal lengths both counts in the message would be the same, and the test could not tell
    // the expected one from the copied one.
    ASSERT_NE(length, recorded.driveCopies[0].length);

    EXPECT_EQ(Run({"--replay", file.string(), "update", other.string(), "--yes"}), 1);
    const std::string drive = fs::path(recorded.driveCopies[0].drive).string();
    // The event number, the length and the drive are read from the recording, so the recordings
    // can be taken anew without changing this text. Both halves name the recorded drive, because
    // only the length differs.
    EXPECT_TRUE(Contains(Err(), "Replay failed: the drive copy differs from the recording (event "
                                    + std::to_string(recorded.driveCopies[0].event) + "). Expected: "
                                    + std::to_string(recorded.driveCopies[0].length) + " bytes as 1.dat on " + drive
                                    + " Copied: " + std::to_string(length) + " bytes as 1.dat on " + drive))
        << Err();
    EXPECT_FALSE(Contains(Err(), "successful")) << Err();
}

// With the recorded gaps kept the outcome is the same; only the replies wait.
TEST_F(Recording, RecordedTimingKeepsTheOutcome)
{
    for (const char* name : {"version.jsonl", "whole-update.jsonl", "unplug-mid-stream.jsonl"}) {
        SCOPED_TRACE(name);
        const fs::path file = RecordingsFolder() / name;
        const RecordedExchange recorded = LoadRecording(file);
        // The extra option is placed ahead of the recorded command. The other tests leave it out
        // and so cover the default timing.
        EXPECT_EQ(Replay(file, {"--replay-timing", "recorded"}), recorded.end["exitCode"].get<int>()) << Err();
        EXPECT_EQ(ExchangedWrites(LoadRecording(replayed)), ExchangedWrites(recorded));
    }
}

TEST_F(Recording, TheRecordingsComeFromTheEmulatedReceiver)
{
    for (const fs::path& file : RecordingsIn(RecordingsFolder())) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "machine-a.jsonl" is skipped, "my-machine-a.jsonl" is not.
        if (file.filename().string().rfind("machine-", 0) == 0)
            continue;  // taken from a receiver on a desk
        EXPECT_EQ(LoadRecording(file).header["source"], "emulated receiver") << file;
    }
}

// A recording from a receiver on a desk has the real ids; a build with other ids still sees
// its receiver.
TEST_F(Recording, ARecordingWithOtherIdsReplaysUnderTheIdsInForce)
{
    // Edits the recording as text and not as parsed JSON, so everything but the ids stays byte for
    // byte as recorded.
    std::ifstream in(RecordingsFolder() / "version.jsonl", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto replace = [&](const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text. Otherwise an id that begins the new one,
        // such as 2 in 22136, would be found again in its own replacement and the loop would not
        // end.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    // The key is part of the searched text, so the same number under another key is left alone.
    // The new ids are 0x1234 and 0x5678 in decimal.
    replace("\"vendorId\":" + std::to_string(UsbVendorId), "\"vendorId\":4660");
    replace("\"productId\":" + std::to_string(ReceiverProductId), "\"productId\":22136");
    // Needs its own call: with its opening quote, the search for "productId" does not match inside
    // "receiverProductId".
    replace("\"receiverProductId\":" + std::to_string(ReceiverProductId), "\"receiverProductId\":22136");
    // If the recordings were written with other spacing, the replacements would find nothing and
    // the test would pass on the unchanged ids.
    ASSERT_NE(text.find("\"vendorId\":4660"), std::string::npos);
    const fs::path file = root.Path() / "desk.jsonl";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // tool opens it.
    std::ofstream(file, std::ios::binary) << text;

    EXPECT_EQ(Run({"--replay", file.string(), "version"}), 0) << Err();
    EXPECT_EQ(Out(), "V1.23\n");
}

TEST_F(Recording, AnUpdateRecordsItsWholeExchangeAndSaysItHoldsTheFirmware)
{
    const auto receiver = AttachReceiver();
    const fs::path file = WriteImage(PatternBytes(300, 4));
    const fs::path recording = root.Path() / "update.jsonl";
    ASSERT_EQ(Run({"update", file.string(), "--yes", "--record", recording.string()}), 0);
    EXPECT_TRUE(Contains(Err(), "The recording holds every byte sent to the device, the firmware image included: "
                                    + recording.string()));

    const RecordedExchange exchange = LoadRecording(recording);
    EXPECT_EQ(exchange.header["format"], 1);
    EXPECT_EQ(exchange.header["source"], "emulated receiver");
    // The recorded command leaves out --record and its path, though both were on the command line.
    // Replaying it therefore does not write to the old target again.
    EXPECT_EQ(exchange.header["command"], nlohmann::json({"update", file.string(), "--yes"}));
    EXPECT_EQ(exchange.header["deviceTable"]["vendorId"], UsbVendorId);
    EXPECT_EQ(exchange.header["deviceTable"]["receiverProductId"], ReceiverProductId);
    // These values depend on the build, the machine and the time, so only their presence is
    // checked.
    for (const char* field : {"tool", "platform", "start"})
        EXPECT_TRUE(exchange.header.contains(field)) << field;
    EXPECT_EQ(exchange.end["exitCode"], 0);

    // Every report the receiver took is in the recording, in order and byte for byte.
    std::vector<Bytes> written;
    // The reports hold both directions; the ones read from the device are passed over, because the
    // receiver's list has only what was sent to it.
    for (const RecordedReport& report : exchange.reports)
        if (report.write)
            written.push_back(report.bytes);
    EXPECT_EQ(written, receiver->ReceivedReports());
    // Keeps front() below from being called on an empty list.
    ASSERT_FALSE(exchange.opens.empty());
    EXPECT_EQ(exchange.opens.front().path, ReceiverPath);
    ASSERT_FALSE(exchange.hidScans.empty());
    EXPECT_EQ(exchange.hidScans.front().front().path, ReceiverPath);
}

TEST_F(Recording, ARecordingThatCannotBeWrittenDoesNotStopTheUpdate)
{
    const auto receiver = AttachReceiver();
    const fs::path file = WriteImage(PatternBytes(300, 4));
    // A missing parent folder makes the file impossible to create even for root, whom file
    // permissions would not stop.
    const fs::path recording = root.Path() / "no-such-folder" / "update.jsonl";
    EXPECT_EQ(Run({"--record", recording.string(), "update", file.string(), "--yes"}), 0);
    EXPECT_TRUE(receiver->UpdateDone());
    // Said at the end, after the outcome.
    const auto notWritten = Err().find("The recording could not be written: ");
    ASSERT_NE(notWritten, std::string::npos) << Err();
    // This also fails when the success message is absent: find then returns npos, the largest
    // value, and no position is greater.
    EXPECT_GT(notWritten, Err().find("Firmware upgraded successful!"));
}

TEST_F(Recording, AReplayWrittenAnotherImageFailsNamingTheFirstEventThatDiffers)
{
    const fs::path file = RecordingsFolder() / "whole-update.jsonl";
    const RecordedExchange recorded = LoadRecording(file);
    // The same image with one payload byte changed.
    std::vector<std::uint8_t> image;
    {
        // The image an update was recorded with has the recording's name with ".dat".
        std::ifstream in(fs::path(file).replace_extension(".dat"), std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(image.size(), 700u);
    // Flipping all eight bits is sure to change the byte whatever it was, and gives a difference
    // the check on the written report can recompute.
    image[700] ^= 0xFF;
    const fs::path other = root.Write("other.dat", image);

    EXPECT_EQ(Run({"--replay", file.string(), "update", other.string(), "--yes"}), 1);
    EXPECT_TRUE(Contains(Err(), "Firmware update failure")) << Err();
    EXPECT_FALSE(Contains(Err(), "successful")) << Err();

    // The message names the recorded write, both reports in full and where they part: the one
    // byte the image changed.
    std::smatch found;
    // A named copy, because the match results point into the searched string and are read until
    // the end of the test.
    const std::string err = Err();
    ASSERT_TRUE(std::regex_search(err, found,
                                  std::regex("\\(event ([0-9]+)\\)\\. Expected: ([0-9a-f]+) Written: ([0-9a-f]+) First "
                                             "differing byte: ([0-9]+)")))
        << err;
    const std::uint64_t event = std::stoull(found[1].str());
    // Looked up by event number and not by index: events of other kinds are numbered too, so an
    // event's number is not its place among the reports.
    const auto recordedWrite = std::find_if(recorded.reports.begin(), recorded.reports.end(),
                                            [&](const RecordedReport& r) { return r.event == event; });
    ASSERT_NE(recordedWrite, recorded.reports.end());
    ASSERT_TRUE(recordedWrite->write);
    const Bytes expected = *BytesOfHex(found[2].str());
    const Bytes written = *BytesOfHex(found[3].str());
    const std::size_t at = std::stoul(found[4].str());
    EXPECT_EQ(expected, recordedWrite->bytes);
    // Both length checks must hold before the comparisons below, which read the written report by
    // positions taken from the expected one.
    ASSERT_EQ(written.size(), expected.size());
    ASSERT_LT(at, expected.size());
    // Together with the next check this proves that the position named is the first difference:
    // everything before it is equal, and the byte there is the flipped one, for example 0x3A
    // expected and 0xC5 written.
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(at), written.begin()));
    EXPECT_EQ(written[at], static_cast<std::uint8_t>(expected[at] ^ 0xFF));
    // Every recorded write before it was matched.
    const auto queries = QueryReports();
    // Counts the recorded writes ahead of the failing event, leaving out the query reports, which
    // do not carry the image.
    std::size_t before = 0;
    for (const RecordedReport& report : recorded.reports)
        if (report.write && report.event < event
            && std::find(queries.begin(), queries.end(), report.bytes) == queries.end())
            ++before;
    // More than two such writes show that the replay got well into the update and did not fail at
    // its first report.
    EXPECT_GT(before, 2u);
}

// One name typed twice: the image is never emptied for a recording; nothing is read or written
// and the command line is to be mended (exit 2).
TEST_F(Recording, ARecordingPointedAtTheImageIsRefusedAndTheImageKept)
{
    const auto receiver = AttachReceiver();
    const fs::path file = WriteImage(PatternBytes(300, 4));
    const Bytes before = image.Bytes();
    // Here --record stands before the command; the check must find the image among the command's
    // arguments, even behind another option.
    EXPECT_EQ(Run({"--record", file.string(), "update", "--yes", file.string()}), 2);
    // Compares the whole of Err(), so the refusal has to be the only thing said.
    EXPECT_EQ(Err(), "The recording would replace " + file.string()
                         + ", which is not a recording of this tool: name a new file (an earlier recording may be "
                           "replaced).\n");
    std::ifstream kept(file, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(kept), {}), before);
    // Together with the version query count, this shows that the refusal comes before any exchange
    // with the device.
    EXPECT_TRUE(receiver->ReceivedReports().empty());
    EXPECT_EQ(receiver->VersionQueryCount(), 0u);
}

struct TargetCase {
    const char* name;
    // A function and not a path, because the test's temporary folder does not exist yet when the
    // cases are listed. As a plain function pointer it takes only lambdas that capture nothing.
    fs::path (*make)(const fs::path& folder);  // the file --record names
    int exitCode;
    const char* says;  // what Err() holds; empty for a recording made
};

// Without this GoogleTest would print a case it cannot format as raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordingTarget : public Recording, public testing::WithParamInterface<TargetCase> {};

TEST_P(RecordingTarget, OnlyANewOrEmptyFileOrAnEarlierRecordingIsReplaced)
{
    // The receiver is there in every case, so a run that fails does so because of the target and
    // not for want of a device.
    AttachReceiver();
    const fs::path target = GetParam().make(root.Path());
    EXPECT_EQ(Run({"version", "--record", target.string()}), GetParam().exitCode);
    if (GetParam().exitCode == 0) {
        // Reading the end line back shows that the recording was finished, not just that the
        // target could be opened.
        EXPECT_EQ(LoadRecording(target).end["exitCode"], 0);
    } else {
        // The reason follows the path directly in the message, which is why the texts in the cases
        // begin with a comma or a colon.
        EXPECT_TRUE(Contains(Err(), target.string() + GetParam().says)) << Err();
        EXPECT_EQ(Out(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RecordingTarget,
                         testing::Values(TargetCase{"NewFile",
                                                    [](const fs::path& folder) { return folder / "new.jsonl"; }, 0, ""},
                                         TargetCase{"EmptyFile",
                                                    [](const fs::path& folder) {
                                                        // Opening the stream already creates the file, and
                                                        // nothing is written, so it stays at zero bytes.
                                                        // Such a file holds nothing that could be lost.
                                                        std::ofstream(folder / "empty.jsonl").flush();
                                                        return folder / "empty.jsonl";
                                                    },
                                                    0, ""},
                                         TargetCase{"EarlierRecording",
                                                    [](const fs::path& folder) {
                                                        // Works on a copy, since the run replaces its target
                                                        // and the recordings folder must stay as it is.
                                                        fs::copy_file(RecordingsFolder() / "whole-update.jsonl",
                                                                      folder / "earlier.jsonl");
                                                        return folder / "earlier.jsonl";
                                                    },
                                                    0, ""},
                                         TargetCase{"OtherJsonLines",
                                                    [](const fs::path& folder) {
                                                        // Valid JSON on a line of its own, but no recording
                                                        // header: the form alone must not be enough to have
                                                        // a file replaced.
                                                        std::ofstream(folder / "log.jsonl") << "{\"level\":\"info\"}\n";
                                                        return folder / "log.jsonl";
                                                    },
                                                    2, ", which is not a recording of this tool"},
                                         TargetCase{"Folder",
                                                    [](const fs::path& folder) {
                                                        // An existing folder gets a message of its own,
                                                        // different from the one for a file with foreign
                                                        // content.
                                                        fs::create_directories(folder / "records");
                                                        return folder / "records";
                                                    },
                                                    2, ": it is not a file."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recording, TheRecordingBeingReplayedIsNotReplaced)
{
    const fs::path file = root.Path() / "version.jsonl";
    // A copy again: if the refusal failed, the test would otherwise destroy the recording that
    // other tests replay.
    fs::copy_file(RecordingsFolder() / "version.jsonl", file);
    // The lambda closes its stream before the tool runs, so no handle of the test is open on the
    // file meanwhile.
    const std::string before = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The target is a genuine recording, which may normally be replaced; the refusal rests on its
    // being the one replayed. Exit 2 marks a command line to be mended, unlike the 1 for a
    // recording that cannot be replayed.
    EXPECT_EQ(Run({"--replay", file.string(), "--record", file.string(), "version"}), 2);
    EXPECT_EQ(Err(), "The recording would replace " + file.string()
                         + ", the recording being replayed: name another "
                           "file.\n");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

struct BadRecording {
    const char* name;
    // Empty means that no file is created at all, not that an empty one is.
    std::string content;
    const char* says;
};

void PrintTo(const BadRecording& c, std::ostream* os)
{
    *os << c.name;
}

const std::string Header =
    R"({"recording":"orvane-update device exchange","format":1,"source":"emulated receiver","command":["version"]})"
    "\n";
// Its n and t of 9 lie above the 1 and 2 of the lines the cases put before it, so the numbers
// still rise.
const std::string End = R"({"n":9,"t":9,"event":"end"})"
                        "\n";
// Opens handle 1, which the write in ShortReport refers to; without it that write would belong to
// no open device.
const std::string OpenLine =
    R"({"n":1,"t":1,"event":"open","path":"/dev/hidraw-receiver","result":"opened","handle":1})"
    "\n";

class BadRecordings : public CliTest, public testing::WithParamInterface<BadRecording> {};

TEST_P(BadRecordings, AreRefusedWithTheLineAndTheReasonAndExit1)
{
    const fs::path file = root.Path() / "bad.jsonl";
    // The case with empty content skips this, and the tool is given a path where no file exists.
    if (!GetParam().content.empty())
        std::ofstream(file, std::ios::binary) << GetParam().content;
    // No receiver is attached, so the run has nothing but the recording to work from.
    EXPECT_EQ(Run({"version", "--replay", file.string()}), 1);
    EXPECT_EQ(Out(), "");
    EXPECT_TRUE(Contains(Err(), "The recording " + file.string() + " cannot be replayed: ")) << Err();
    EXPECT_TRUE(Contains(Err(), GetParam().says)) << Err();
}

INSTANTIATE_TEST_SUITE_P(
    Recording, BadRecordings,
    testing::Values(BadRecording{"NotJson", "this is no recording\n", "line 1: The line is not one JSON object."},
                    BadRecording{"NoHeader", End, "line 1: The first line is not the header of a recording."},
                    BadRecording{"CutShort", Header + OpenLine + R"({"n":2,"t":2,"event":"wri)",
                                 "line 3: The recording is cut short"},
                    BadRecording{"NoEndLine", Header + OpenLine, "line 2: The recording is cut short"},
                    BadRecording{"UnknownEvent",
                                 Header
                                     + R"({"n":1,"t":1,"event":"teleport"})"
                                       "\n"
                                     + End,
                                 "line 2: The recording holds an event this version does not know: \"teleport\""},
                    BadRecording{"NewerFormat",
                                 R"({"recording":"orvane-update device exchange","format":2})"
                                 "\n" + End,
                                 "line 1: The recording was made by a newer version of the tool (format 2)."},
                    BadRecording{"ShortReport",
                                 Header + OpenLine
                                     + R"({"n":2,"t":2,"event":"write","handle":1,"result":"written","bytes":"8105"})"
                                       "\n"
                                     + End,
                                 "line 3: A report of the wrong length: 2 bytes"},
                    BadRecording{"MissingField",
                                 Header
                                     + R"({"n":1,"event":"close","handle":1})"
                                       "\n"
                                     + End,
                                 "line 2: A field is missing or of the wrong type: no field \"t\""},
                    BadRecording{"Missing", "", "The file cannot be opened."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
