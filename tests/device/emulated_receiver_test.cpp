// The emulated receiver as a peer: what it answers, what it keeps, and its fault knobs.
// The protocol tests lean on it, so its own behaviour is pinned down here.
#include "tests/device/ChannelFixture.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <numeric>

namespace {

// A frame as the host sends it: one report per piece of at most 39 bytes.
void SendFrame(CHid& hid, const Bytes& frame, std::size_t pieceSize = 39)
{
    // Each report payload is a length byte followed by that many frame bytes, so a 47-byte frame
    // goes out as pieces of 39 and 8. An empty frame sends nothing. A failed ASSERT here leaves
    // only this helper; the calling test runs on.
    for (std::size_t at = 0; at < frame.size(); at += pieceSize) {
        const std::size_t length = std::min(pieceSize, frame.size() - at);
        Bytes payload{static_cast<std::uint8_t>(length)};
        payload.insert(payload.end(), frame.begin() + at, frame.begin() + at + length);
        ASSERT_EQ(hid.WriteHid(payload.data(), static_cast<std::uint8_t>(payload.size())), 1);
    }
}

// The same layout as a data frame: a zero, the command, then a 16-bit length, low byte first. The
// length is 1 and covers the single zero byte at the end.
Bytes Command(std::uint8_t command)
{
    return {0x00, command, 0x01, 0x00, 0x00};
}

// The outer length counts the subcommand, the two inner length bytes and the data, hence l + 3.
// For 32 bytes of data it is 35 (0x23, 0x00) and the frame is 39 bytes long, which just fills one
// piece; one more data byte would need a second report.
Bytes DataFrame(std::uint8_t subcommand, const Bytes& data)
{
    // Without data there is no inner length either: the outer length is 1, for the subcommand
    // alone.
    if (data.empty())
        return {0x00, 0x16, 0x01, 0x00, subcommand};
    const std::size_t l = data.size();
    Bytes frame{0x00,
                0x16,
                static_cast<std::uint8_t>(l + 3),
                static_cast<std::uint8_t>((l + 3) >> 8),
                subcommand,
                static_cast<std::uint8_t>(l),
                static_cast<std::uint8_t>(l >> 8)};
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}

// A record as sent: words most significant byte first; ImageLength is the third word.
Bytes InfoRecord(std::uint32_t imageLength)
{
    Bytes record(28, 0);
    record[0] = 0x00;
    // 0x7B is 123, the low byte of the version word that fills bytes 0 to 3.
    record[3] = 0x7B;
    record[8] = static_cast<std::uint8_t>(imageLength >> 24);
    record[9] = static_cast<std::uint8_t>(imageLength >> 16);
    record[10] = static_cast<std::uint8_t>(imageLength >> 8);
    record[11] = static_cast<std::uint8_t>(imageLength);
    // The last twelve bytes count from 0xE0 to 0xEB, so a shifted or cut record does not compare
    // equal.
    std::iota(record.begin() + 16, record.end(), 0xE0);
    return record;
}

// Bytes count up from first and wrap after 255. Adjoining chunks therefore form one longer run:
// Chunk(32, 0) followed by Chunk(32, 32) equals Chunk(64, 0), which the payload checks rely on.
Bytes Chunk(std::size_t length, std::uint8_t first)
{
    Bytes chunk(length);
    std::iota(chunk.begin(), chunk.end(), first);
    return chunk;
}

class ReceiverTest : public ChannelFixture {
protected:
    void SetUp() override
    {
        OpenReceiver();
        hid.SetReadTimeout(2000);
    }
    // The next reply as a report (id included), or empty when none came.
    Bytes NextReply(std::uint32_t waitMs = 2000)
    {
        // The timeout stays set on the channel after the call, so a direct ReadHid later in a test
        // waits as long as the last NextReply did.
        hid.SetReadTimeout(waitMs);
        std::array<std::uint8_t, 64> input{};
        if (hid.ReadHid(input.data()) != ChannelRead::ReportCame)
            return {};
        // ReadHid delivers the bytes after the report id. The id is put back in front and 63 bytes
        // follow, so the result has the 64 bytes of a built report and can be compared with one
        // whole.
        Bytes report{ReceiverReportId};
        report.insert(report.end(), input.begin(), input.begin() + 63);
        return report;
    }
    // Every reply that is waiting now.
    std::vector<Bytes> WaitingReplies()
    {
        std::vector<Bytes> replies;
        // Each pass waits up to 50 ms, and the first wait that brings no report ends the list. A
        // reply that comes later than that is missed here and stays for the next read.
        for (Bytes reply = NextReply(50); !reply.empty(); reply = NextReply(50))
            replies.push_back(reply);
        return replies;
    }
    // Reads the answer to the request as well, so the replies a test sees afterwards begin with
    // the one to the record.
    void RequestImage()
    {
        SendFrame(hid, Command(0x1A));
        ASSERT_EQ(NextReply(), EmulatedReceiver::ImageRequestReport());
    }
    // The reply to the record is left unread; a test that compares later replies has to take it
    // first.
    void StartImage(std::uint32_t imageLength)
    {
        RequestImage();
        SendFrame(hid, DataFrame(1, InfoRecord(imageLength)));
    }
};

const Bytes Ready = EmulatedReceiver::StatusReport(StatusReadyCode);

TEST_F(ReceiverTest, WholeUpdateIsKeptAndAnswered)
{
    StartImage(70);
    EXPECT_EQ(NextReply(), Ready);
    Bytes sent;
    for (std::size_t length : {32u, 32u, 6u}) {
        // Each chunk starts at the count of bytes sent so far (0, 32, 64), so the 70 bytes form
        // one run and a lost or swapped chunk shows in the payload.
        const Bytes chunk = Chunk(length, static_cast<std::uint8_t>(sent.size()));
        sent.insert(sent.end(), chunk.begin(), chunk.end());
        SendFrame(hid, DataFrame(0, chunk));
        EXPECT_EQ(NextReply(), Ready);
    }
    // The closing frame is kept but not answered, unlike the record and the chunks before it.
    SendFrame(hid, DataFrame(2, {}));
    EXPECT_TRUE(WaitingReplies().empty());

    EXPECT_EQ(receiver->FirmwareInfo(), InfoRecord(70));
    EXPECT_EQ(receiver->Payload(), sent);
    EXPECT_EQ(receiver->ChunkCount(), 3u);
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(receiver->UpdateRequestCount(), 1u);
    EXPECT_EQ(receiver->MalformedCount(), 0u);
}

TEST_F(ReceiverTest, SplitFrameIsPutTogether)
{
    StartImage(40);
    ASSERT_EQ(NextReply(), Ready);
    const Bytes chunk = Chunk(40, 1);
    SendFrame(hid, DataFrame(0, chunk));  // 47 bytes: 39 + 8
    // One report for the 5-byte command, one for the 35-byte record frame and two for the chunk.
    EXPECT_EQ(receiver->ReceivedReports().size(), 4u);
    EXPECT_EQ(NextReply(), Ready);
    EXPECT_EQ(receiver->Payload(), chunk);
}

TEST_F(ReceiverTest, NewRecordRestartsTheImage)
{
    StartImage(64);
    SendFrame(hid, DataFrame(0, Chunk(32, 0)));
    // The second record comes when only 32 of the 64 announced bytes are there. Those bytes are
    // dropped, and the payload then holds just the chunk that starts at 100.
    SendFrame(hid, DataFrame(1, InfoRecord(32)));
    SendFrame(hid, DataFrame(0, Chunk(32, 100)));
    EXPECT_EQ(receiver->Payload(), Chunk(32, 100));
    EXPECT_EQ(receiver->FirmwareInfo(), InfoRecord(32));
}

TEST_F(ReceiverTest, DataBeforeRecordIsRefused)
{
    SendFrame(hid, DataFrame(0, Chunk(32, 0)));
    EXPECT_EQ(NextReply(), EmulatedReceiver::StatusReport(StatusFailure18));
    EXPECT_TRUE(receiver->Payload().empty());
}

TEST_F(ReceiverTest, VersionQueryAndPolls)
{
    receiver->SetVersionWord(0x12345678);
    SendFrame(hid, DataFrame(4, {}));
    EXPECT_EQ(NextReply(), EmulatedReceiver::StatusReport(StatusVersionCode, 0x12345678));
    // The frame length 11 is four header bytes plus the 7 that the header announces: subcommand,
    // two zeros and the four version bytes. With the id and the length byte in front, the version
    // word sits at indexes 9 to 12.
    const Bytes reply = EmulatedReceiver::StatusReport(StatusVersionCode, 0x12345678);
    // id, frame length, 00 16 07 00 04 00 00, then the version word LSB first.
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 13),
              (Bytes{ReceiverReportId, 11, 0x00, 0x16, 0x07, 0x00, 0x04, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12}));
    // With no Ready owed, a poll is counted but gets no reply.
    SendFrame(hid, Command(0x1D));
    SendFrame(hid, Command(0x1D));
    EXPECT_TRUE(WaitingReplies().empty());
    EXPECT_EQ(receiver->PollCount(), 2u);
    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
}

TEST_F(ReceiverTest, DefaultVersionShowsOnePointTwoThree)
{
    SendFrame(hid, DataFrame(4, {}));
    const Bytes reply = NextReply();
    ASSERT_EQ(reply.size(), 64u);
    // The top byte is widened to unsigned before the shift, since shifting it as an int could
    // reach the sign bit.
    const std::uint32_t word =
        reply[9] | reply[10] << 8 | reply[11] << 16 | static_cast<std::uint32_t>(reply[12]) << 24;
    EXPECT_EQ(word & 0xFFFF, 123u);
}

TEST_F(ReceiverTest, DroppedReadyComesWithTheNextPoll)
{
    // Set before the record is sent, so it is the Ready for the record that is held back. The
    // first poll hands it over, and the second finds nothing owed.
    receiver->DropReadies(1);
    StartImage(32);
    EXPECT_TRUE(WaitingReplies().empty());
    SendFrame(hid, Command(0x1D));
    EXPECT_EQ(NextReply(), Ready);
    SendFrame(hid, Command(0x1D));
    EXPECT_TRUE(WaitingReplies().empty());
}

TEST_F(ReceiverTest, EveryHandleGetsItsOwnCopy)
{
    // The second channel shares the bus and must be open before the report is injected. Reading
    // through one handle does not use up the report of the other.
    CHid second{bus, usb, watcher, BuiltInDeviceTable()};
    ASSERT_EQ(second.FindUpdateDevice(), 1);
    ASSERT_EQ(second.OpenHidByPath(), 1);
    receiver->InjectReport({ReceiverReportId, 0xAB, 0xCD});
    std::array<std::uint8_t, 64> first{};
    std::array<std::uint8_t, 64> copy{};
    EXPECT_EQ(hid.ReadHid(first.data()), ChannelRead::ReportCame);
    EXPECT_EQ(second.ReadHid(copy.data()), ChannelRead::ReportCame);
    EXPECT_EQ(first[0], 0xAB);
    EXPECT_EQ(copy[1], 0xCD);
}

TEST_F(ReceiverTest, DelayedReplyIsNotThereYet)
{
    // The delay is far longer than the 10 ms wait below. RepliesSent already counts the reply
    // although it cannot be read yet.
    receiver->SetReplyDelay(std::chrono::seconds(30));
    SendFrame(hid, DataFrame(4, {}));
    EXPECT_TRUE(NextReply(10).empty());
    EXPECT_EQ(receiver->RepliesSent(), 1u);
}

struct FaultCase {
    const char* name;
    std::function<void(EmulatedReceiver&)> knob;
    std::vector<Bytes> replies;  // to the record and two chunks of a 64-byte image
};
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReceiverFaultTest : public ReceiverTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(ReceiverFaultTest, AnswersWithTheFault)
{
    // The request is made before the knob is turned, because RequestImage needs its normal answer;
    // a silent receiver would fail there.
    RequestImage();
    GetParam().knob(*receiver);
    SendFrame(hid, DataFrame(1, InfoRecord(64)));
    SendFrame(hid, DataFrame(0, Chunk(32, 0)));
    SendFrame(hid, DataFrame(0, Chunk(32, 32)));
    EXPECT_EQ(WaitingReplies(), GetParam().replies);
    // Holds for every row: the knobs change what is answered, not what is kept.
    EXPECT_EQ(receiver->Payload(), Chunk(64, 0));
}

// FailAtChunk counts the record as 0 and chunks from 1, and only that one reply fails; the next
// are Ready again. RepeatReadies(1) adds one Ready in all, giving four replies rather than six.
// The command 50 reply takes the place of the last Ready, once all 64 bytes are in.
INSTANTIATE_TEST_SUITE_P(
    Knobs, ReceiverFaultTest,
    testing::Values(FaultCase{"None", [](EmulatedReceiver&) {}, {Ready, Ready, Ready}},
                    FaultCase{"FailAtSecondChunk",
                              [](EmulatedReceiver& r) { r.FailAtChunk(2, StatusFailure15); },
                              {Ready, Ready, EmulatedReceiver::StatusReport(StatusFailure15)}},
                    FaultCase{"FailAtRecord",
                              [](EmulatedReceiver& r) { r.FailAtChunk(0, StatusFailure18); },
                              {EmulatedReceiver::StatusReport(StatusFailure18), Ready, Ready}},
                    FaultCase{"Command50",
                              [](EmulatedReceiver& r) { r.ReplyCommand50WhenComplete(true); },
                              {Ready, Ready, EmulatedReceiver::CommandReplyReport(CommandUpdateDone)}},
                    FaultCase{
                        "RepeatedReady", [](EmulatedReceiver& r) { r.RepeatReadies(1); }, {Ready, Ready, Ready, Ready}},
                    FaultCase{"Silent", [](EmulatedReceiver& r) { r.SetSilent(true); }, {}}),
    [](const auto& info) { return info.param.name; });

// What it does once an update is done: stays, restarts (with the image's version or its old
// one) or leaves for good, telling each leave and return as the system would.
struct AfterUpdateCase {
    const char* name;
    AfterUpdate behaviour;
    std::vector<bool> told;  // the plug changes it tells, in order
    std::optional<std::uint32_t> versionAfter;  // what it reports afterwards; nothing: gone
};
void PrintTo(const AfterUpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReceiverAfterUpdateTest : public ReceiverTest, public testing::WithParamInterface<AfterUpdateCase> {};

TEST_P(ReceiverAfterUpdateTest, LeavesAndComesBackAsSet)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> told;
    receiver->SetAfterUpdate(GetParam().behaviour);
    // Installed before the update starts so that no change is missed. The changes may be told from
    // another thread, so the list is only touched under the mutex.
    receiver->OnPlugChange([&](bool plugged) {
        std::lock_guard lock(mutex);
        told.push_back(plugged);
        changed.notify_all();
    });
    RequestImage();
    Bytes record = InfoRecord(32);
    record[3] = 0xCD;  // the image's version word: 205, V2.05
    SendFrame(hid, DataFrame(1, record));
    SendFrame(hid, DataFrame(0, Chunk(32, 0)));
    SendFrame(hid, DataFrame(2, {}));
    {
        std::unique_lock lock(mutex);
        // Waits for the number of changes, then compares their order. A row that expects none
        // passes the wait at once.
        ASSERT_TRUE(
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return told.size() == GetParam().told.size(); }));
        EXPECT_EQ(told, GetParam().told);
    }
    // The handler refers to locals of this test, so it is taken off before they go.
    receiver->OnPlugChange({});
    // Only a leave followed by a return counts as a restart; leaving for good counts none.
    const bool cameBack = GetParam().told == std::vector<bool>{false, true};
    EXPECT_EQ(receiver->RestartCount(), cameBack ? 1u : 0u);
    EXPECT_EQ(receiver->Plugged(), GetParam().versionAfter.has_value());
    if (!GetParam().versionAfter)
        return;
    // Asked anew, as after a restart: a new scan and a new channel.
    ASSERT_TRUE(channel.FindAndOpen());
    SendFrame(hid, DataFrame(4, {}));
    EXPECT_EQ(NextReply(), EmulatedReceiver::StatusReport(StatusVersionCode, *GetParam().versionAfter));
}

using Presence = AfterUpdate::Presence;
// Kept short because the restarting rows wait for the return, for at most 10 seconds.
constexpr std::chrono::milliseconds Away{50};

// The second value decides whether the image's version is taken over: 205 is the 0xCD the test
// puts in the record. A default AfterUpdate stays plugged in and keeps its own version.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, ReceiverAfterUpdateTest,
    testing::Values(
        AfterUpdateCase{"StaysWithItsVersion", {}, {}, DefaultReceiverVersion},
        AfterUpdateCase{"StaysWithTheImagesVersion", {Presence::Stays, true}, {}, 205},
        AfterUpdateCase{"RestartsWithTheImagesVersion", {Presence::Restarts, true, {}, Away}, {false, true}, 205},
        AfterUpdateCase{
            "RestartsKeepingItsVersion", {Presence::Restarts, false, {}, Away}, {false, true}, DefaultReceiverVersion},
        AfterUpdateCase{"NeverComesBack", {Presence::NeverComesBack, true}, {false}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
