// The frames as they reach the receiver, byte for byte, and the guard that keeps two senders'
// frames apart.
#include "common/DatImage.h"
#include "tests/protocol/ReceiverFixture.h"
#include "tests/support/StartGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

const Bytes Chunk32 = PatternBytes(32, 3);
const Bytes Data40 = PatternBytes(40, 4);
const Bytes Data55 = PatternBytes(55, 6);

// 64 bytes: the given start, zeros after it.
Bytes Report(Bytes start)
{
    start.resize(64, 0);
    return start;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count));
}

// The record of the firmware information case: version 05 01 03 00, load address 78 56 34 12,
// length 20 00 00 00, device word EF BE AD DE, device bytes 1..12.
const std::uint8_t InfoRecord[28] = {0x05, 0x01, 0x03, 0x00, 0x78, 0x56, 0x34, 0x12, 0x20, 0x00, 0x00, 0x00, 0xEF, 0xBE,
                                     0xAD, 0xDE, 1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12};
const Bytes InfoBody = {0x00, 0x03, 0x01, 0x05, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00, 0x20, 0xDE, 0xAD,
                        0xBE, 0xEF, 1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12};

// A 40-byte image-data frame: header, subcommand, data length, data.
const Bytes Frame40 = Concat({0x00, 0x16, 0x2B, 0x00, 0x00, 0x28, 0x00}, Data40);

// The largest image-data frame: 1017 data bytes, both lengths over 255.
const Bytes Data1017 = PatternBytes(1017, 7);
const Bytes Frame1017 = Concat({0x00, 0x16, 0xFC, 0x03, 0x00, 0xF9, 0x03}, Data1017);

// A split frame as the receiver gets it: reports of 0x81, the piece length and up to 39 bytes.
std::vector<Bytes> Pieces(const Bytes& frame)
{
    std::vector<Bytes> reports;
    for (std::size_t offset = 0; offset < frame.size(); offset += 39) {
        const std::size_t length = std::min<std::size_t>(39, frame.size() - offset);
        reports.push_back(Report(Concat({0x81, static_cast<std::uint8_t>(length)}, Slice(frame, offset, length))));
    }
    return reports;
}

struct FrameCase {
    const char* name;
    std::function<int(CHid&)> send;
    std::vector<Bytes> reports;  // as the receiver got them
    int result;
};

class FrameReports : public ReceiverFixture, public testing::WithParamInterface<FrameCase> {};

TEST_P(FrameReports, ReachTheReceiverByteForByte)
{
    EXPECT_EQ(GetParam().send(hid) != 0, GetParam().result != 0);
    EXPECT_EQ(receiver->ReceivedReports(), GetParam().reports);
}

const FrameCase FrameCases[] = {
    {"UpdateRequest",
     [](CHid& h) { return SendCommand(h, TransportCode, UpdateRequest, 0); },
     {Report({0x81, 0x05, 0x00, 0x1A, 0x01, 0x00, 0x00})},
     1},
    {"Poll",
     [](CHid& h) { return SendCommand(h, TransportCode, PollCommand, 0); },
     {Report({0x81, 0x05, 0x00, 0x1D, 0x01, 0x00, 0x00})},
     1},
    {"VersionQuery",
     [](CHid& h) { return SendDataFrame(h, TransportCode, SubcommandVersionQuery, nullptr, 0); },
     {Report({0x81, 0x05, 0x00, 0x16, 0x01, 0x00, 0x04})},
     1},
    {"UpdateFinished",
     [](CHid& h) { return SendDataFrame(h, TransportCode, SubcommandUpdateFinished, nullptr, 0); },
     {Report({0x81, 0x05, 0x00, 0x16, 0x01, 0x00, 0x02})},
     1},
    {"Data32",
     [](CHid& h) { return SendData(h, TransportCode, Chunk32.data(), 32); },
     {Report(Concat({0x81, 0x27, 0x00, 0x16, 0x23, 0x00, 0x00, 0x20, 0x00}, Chunk32))},
     1},
    {"Data5",
     [](CHid& h) { return SendData(h, TransportCode, Chunk32.data(), 5); },
     {Report(Concat({0x81, 0x0C, 0x00, 0x16, 0x08, 0x00, 0x00, 0x05, 0x00}, Slice(Chunk32, 0, 5)))},
     1},
    {"Data0",
     [](CHid& h) { return SendData(h, TransportCode, Chunk32.data(), 0); },
     {Report({0x81, 0x05, 0x00, 0x16, 0x01, 0x00, 0x00})},
     1},
    {"FirmwareInfo",
     [](CHid& h) { return SendFirmwareInfo(h, TransportCode, DecodeFirmwareInfo(InfoRecord)); },
     {Report(Concat({0x81, 0x23, 0x00, 0x16, 0x1F, 0x00, 0x01, 0x1C, 0x00}, InfoBody))},
     1},
    {"Data40SplitsInto39And8",
     [](CHid& h) { return SendData(h, TransportCode, Data40.data(), 40); },
     {Report(Concat({0x81, 0x27}, Slice(Frame40, 0, 39))), Report(Concat({0x81, 0x08}, Slice(Frame40, 39, 8)))},
     1},
    {"Data1017InTwentySevenPieces", [](CHid& h) { return SendData(h, TransportCode, Data1017.data(), 1017); },
     Pieces(Frame1017), 1},
    // Other subcommands travel whole: 55 data bytes fill one report (id, length byte and a
    // 62-byte frame); with 56 the frame's last byte would fall off the report.
    {"Subcommand1With55BytesInOneReport",
     [](CHid& h) { return SendDataFrame(h, TransportCode, 1, Data55.data(), 55); },
     {Concat({0x81, 0x3E, 0x00, 0x16, 0x3A, 0x00, 0x01, 0x37, 0x00}, Data55)},
     1},
    {"Subcommand1TooLongForOneReportIsNotSent",
     [](CHid& h) { return SendDataFrame(h, TransportCode, 1, PatternBytes(56).data(), 56); },
     {},
     0},
    {"DataBeyondTheAssemblyAreaIsNotSent",
     [](CHid& h) { return SendData(h, TransportCode, PatternBytes(1018).data(), 1018); },
     {},
     0},
    {"OtherTransportCommand", [](CHid& h) { return SendCommand(h, 0x96, UpdateRequest, 0); }, {}, 0},
    {"OtherTransportData", [](CHid& h) { return SendData(h, 0x00, Chunk32.data(), 32); }, {}, 0},
    {"OtherTransportFirmwareInfo",
     [](CHid& h) { return SendFirmwareInfo(h, 0x98, DecodeFirmwareInfo(InfoRecord)); },
     {},
     0},
};

INSTANTIATE_TEST_SUITE_P(Table, FrameReports, testing::ValuesIn(FrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverFixture, LargestDataFrameGoesInPiecesTheReceiverJoins)
{
    const Bytes data = PatternBytes(MaxDataLength, 9);
    ASSERT_NE(SendData(hid, TransportCode, data.data(), MaxDataLength), 0);
    const auto reports = receiver->ReceivedReports();
    ASSERT_EQ(reports.size(), 27u);  // 1024 frame bytes in pieces of 39
    EXPECT_EQ(reports.back()[1], 1024 - 26 * 39);
    ASSERT_EQ(receiver->ReceivedFrames().size(), 1u);
    EXPECT_EQ(Slice(receiver->ReceivedFrames()[0], 7, MaxDataLength), data);
}

TEST(PutBigEndian32, RewritesTheValueMostSignificantByteFirst)
{
    const std::uint32_t value = 0x12345678;
    std::uint8_t word[4];
    std::memcpy(word, &value, 4);
    PutBigEndian32(word);
    EXPECT_EQ(Bytes(word, word + 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
}

// A split frame whose first piece was not written is not continued: the second piece alone
// would be read as a frame of its own.
TEST(SplitFrame, StopsAfterAFailedFirstWrite)
{
    ReceiverChannel channel;
    CHid& hid = channel.hid;
    ASSERT_EQ(hid.FindUpdateDevice(), 1);
    ASSERT_EQ(hid.OpenHidByPath(), 1);

    // The receiver unplugged: the first piece's write fails, and the second is never tried.
    channel.receiver->Unplug();
    EXPECT_EQ(SendData(hid, TransportCode, Data40.data(), 40), 0);
    EXPECT_EQ(channel.receiver->WriteAttempts(), 1u);
    EXPECT_EQ(SendCommand(hid, TransportCode, PollCommand, 0), 0);
    EXPECT_TRUE(channel.receiver->ReceivedReports().empty());
}

// A second sender that arrives while the first piece of a split data frame is being written:
// it writes through a CHid of its own on the same receiver, so only the frame guard can keep
// it out until the frame is whole. The receiver lets it in at exactly that moment and waits
// for it (at most half a second: with the guard it cannot come before the frame ends), so a
// missing guard shows on every run rather than once in many.
struct SecondSenderCase {
    const char* name;
    std::function<int(CHid&)> send;
    std::size_t polls;
    std::size_t chunks;
};

void PrintTo(const SecondSenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SecondSenderTest : public ReceiverFixture, public testing::WithParamInterface<SecondSenderCase> {};

TEST_P(SecondSenderTest, WaitsForTheFrameInProgressToEnd)
{
    CHid second{channel.bus, channel.usb, channel.watcher, BuiltInDeviceTable()};
    ASSERT_TRUE(second.FindUpdateDevice() == 1 && second.OpenHidByPath() == 1);
    SendFirmwareInfo(hid, TransportCode, DecodeFirmwareInfo(InfoRecord));
    const Bytes data = PatternBytes(100, 9);  // 107 bytes: three pieces
    const std::size_t reportsBefore = receiver->WriteAttempts();

    std::mutex mutex;
    std::condition_variable secondWrote;
    bool letIn = false;
    std::thread secondSender;
    receiver->OnReportTaken([&](const Bytes&) {
        std::unique_lock lock(mutex);
        if (letIn) {
            secondWrote.notify_all();
            return;
        }
        letIn = true;
        secondSender = std::thread([&] { GetParam().send(second); });
        secondWrote.wait_for(lock, std::chrono::milliseconds(500),
                             [&] { return receiver->WriteAttempts() > reportsBefore + 1; });
    });
    ASSERT_EQ(SendData(hid, TransportCode, data.data(), static_cast<int>(data.size())), 1);
    secondSender.join();
    receiver->OnReportTaken(nullptr);

    EXPECT_EQ(receiver->MalformedCount(), 0u);
    EXPECT_EQ(receiver->PollCount(), GetParam().polls);
    EXPECT_EQ(receiver->ChunkCount(), GetParam().chunks);
    Bytes expected = data;
    if (GetParam().chunks == 2)
        expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(receiver->Payload(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    FrameGuard, SecondSenderTest,
    testing::Values(SecondSenderCase{"Poll", [](CHid& h) { return SendCommand(h, TransportCode, PollCommand, 0); }, 1,
                                     1},
                    SecondSenderCase{"DataFrame",
                                     [](CHid& h) {
                                         const Bytes same = PatternBytes(100, 9);
                                         return SendData(h, TransportCode, same.data(), 100);
                                     },
                                     0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// One thread streams split data frames while another polls: every frame the receiver puts
// together is whole, and the data arrives intact and in order.
TEST_F(ReceiverFixture, ConcurrentSendersNeverMixTheirFrames)
{
    constexpr int Frames = 2000;
    const Bytes data = PatternBytes(100, 5);  // 107 bytes: three pieces each
    // Image data is taken only after a firmware information.
    SendFirmwareInfo(hid, TransportCode, DecodeFirmwareInfo(InfoRecord));
    StartGate start(2);
    std::thread poller([&] {
        start.ArriveAndWait();
        for (int i = 0; i < Frames; ++i)
            SendCommand(hid, TransportCode, PollCommand, 0);
    });
    start.ArriveAndWait();
    for (int i = 0; i < Frames; ++i)
        SendData(hid, TransportCode, data.data(), static_cast<int>(data.size()));
    poller.join();

    EXPECT_EQ(receiver->MalformedCount(), 0u);
    EXPECT_EQ(receiver->PollCount(), static_cast<std::size_t>(Frames));
    EXPECT_EQ(receiver->ChunkCount(), static_cast<std::size_t>(Frames));
    Bytes expected;
    for (int i = 0; i < Frames; ++i)
        expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(receiver->Payload(), expected);
}

}  // namespace
