// The report channel: report bytes, read results, opening and unplugging.
#include "tests/device/ChannelFixture.h"

#include <future>
#include <numeric>

namespace {

// The values count up from first and wrap at 256: Sequence(200, 0xA0) runs 0xA0 to 0xFF over its
// first 96 bytes and goes on from 0x00.
Bytes Sequence(std::size_t count, std::uint8_t first)
{
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// ---- report lengths ----

struct LengthCase {
    // The two lengths are kept apart because they differ for most codes in the table: model 4
    // writes 9 bytes but reads 10. The output length includes the id byte, so 64 leaves room for
    // 63 payload bytes.
    std::uint32_t model;
    std::size_t output;
    std::size_t input;
};

// ModelOther yields 0 in both directions, and the later write and read tests build on that: with
// that model left behind, a write is refused and a read fails even though the receiver's channel
// is open.
TEST(ReportLengths, FollowTheModelCode)
{
    const LengthCase cases[] = {
        {.model = 0, .output = 9, .input = 8},          {.model = 3, .output = 9, .input = 8},
        {.model = 4, .output = 9, .input = 10},         {.model = 5, .output = 9, .input = 10},
        {.model = 6, .output = 0, .input = 0},          {.model = ModelReceiver, .output = 64, .input = 64},
        {.model = ModelOther, .output = 0, .input = 0},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(OutputReportLength(c.model), c.output) << "model " << c.model;
        EXPECT_EQ(InputReportLength(c.model), c.input) << "model " << c.model;
    }
}

// ---- WriteHid ----

// The models a scan leaves behind with the receiver's channel open: the receiver's, or that of
// another HID device the scan examined last, whose reports have no length.
enum class ScannedModel { Receiver, Other };

struct WriteCase {
    const char* name;
    ScannedModel model;
    std::size_t payloadLength;
    // An empty vector means that no report may arrive; the test then expects WriteHid to return 0
    // instead of comparing bytes.
    Bytes expectedReport;
};

// Builds the report expected on the receiver's side: the id in byte 0, the payload from byte 1,
// zeros up to length. A payload longer than length - 1 is cut, so 200 bytes in a 64-byte report
// keep their first 63.
Bytes Report(std::size_t length, const Bytes& payload)
{
    Bytes report(length, 0);
    // Must come before the id is stored: an empty vector has no element 0, and length - 1 would
    // wrap to a huge unsigned value.
    if (length == 0)
        return report;
    report[0] = OutputReportId;
    std::copy_n(payload.begin(), std::min(payload.size(), length - 1), report.begin() + 1);
    return report;
}

// With the receiver's channel open, a scan that cannot open the receiver and examines another
// HID device last leaves that device's model behind.
void ExamineOtherDevice(EmulatedHidBus& bus, CHid& hid)
{
    bus.AddPlainDevice("/dev/hidraw-other", 0x1111, 0x2222);
    // If the receiver could be opened, the scan would find it, return 1 and leave ModelReceiver
    // behind. Failing the open leaves the plain device as the one that sets the model.
    bus.SetOpenFails(ReceiverPath, true);
    // A failed ASSERT returns from this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop their own test as well.
    ASSERT_EQ(hid.FindUpdateDevice(), 0);
    ASSERT_EQ(hid.DeviceModel(), ModelOther);
    bus.SetOpenFails(ReceiverPath, false);
}

class WriteHidTest : public ChannelFixture, public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteHidTest, SendsReportOfModelLength)
{
    OpenReceiver();
    if (GetParam().model == ScannedModel::Other) {
        ASSERT_NO_FATAL_FAILURE(ExamineOtherDevice(bus, hid));
    }
    const Bytes payload = Sequence(GetParam().payloadLength, 0xA0);

    // The length parameter takes a cast to 8 bits, so payloads in the table must stay at 255 bytes
    // or fewer; 256 would arrive as 0. The longest case uses 200.
    const int written = hid.WriteHid(payload.data(), static_cast<std::uint8_t>(payload.size()));

    // A report of length 0 is refused on its way, as hidraw refuses it: nothing arrives.
    const auto reports = receiver->ReceivedReports();
    if (GetParam().expectedReport.empty()) {
        EXPECT_EQ(written, 0);
        EXPECT_TRUE(reports.empty());
        return;
    }
    // Success is reported as 1, not as the number of bytes sent.
    EXPECT_EQ(written, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], GetParam().expectedReport);
}

// The 63-byte and the 200-byte payload expect the same report, 0xA0 to 0xDE after the id: the
// first fills the report exactly, the second loses its last 137 bytes. The 6-byte case shows the
// zero padding, with 57 zeros behind the payload.
INSTANTIATE_TEST_SUITE_P(
    Models, WriteHidTest,
    testing::Values(WriteCase{"Receiver6Bytes", ScannedModel::Receiver, 6, Report(64, Sequence(6, 0xA0))},
                    WriteCase{"Receiver63Bytes", ScannedModel::Receiver, 63, Report(64, Sequence(63, 0xA0))},
                    WriteCase{"ReceiverLongPayloadCut", ScannedModel::Receiver, 200, Report(64, Sequence(63, 0xA0))},
                    WriteCase{"OtherModelZeroLength", ScannedModel::Other, 6, Bytes{}}),
    [](const auto& info) { return info.param.name; });

// The first write proves that the channel works before the model changes, so the refusal of the
// second can be put down to the model. Its 0xEE filler differs from the first payload, and
// comparing the whole list would reveal a report that slipped through.
TEST_F(ChannelFixture, WriteWithOtherModelSendsNothing)
{
    OpenReceiver();
    const Bytes first = Sequence(10, 1);
    ASSERT_EQ(hid.WriteHid(first.data(), 10), 1);
    ASSERT_NO_FATAL_FAILURE(ExamineOtherDevice(bus, hid));
    const Bytes second(10, 0xEE);
    EXPECT_EQ(hid.WriteHid(second.data(), 10), 0) << "a report of length 0 is refused";
    EXPECT_EQ(receiver->ReceivedReports(), std::vector<Bytes>{Report(64, first)});
}

TEST_F(ChannelFixture, WriteBeforeOpenSendsNothing)
{
    const Bytes payload = Sequence(6, 1);
    EXPECT_EQ(hid.WriteHid(payload.data(), 6), 0);
    // Counting attempts is stricter than looking for arrived reports: without a handle the call
    // has to give up before it reaches the receiver.
    EXPECT_EQ(receiver->WriteAttempts(), 0u);
}

// ---- ReadHid ----

struct ReadCase {
    const char* name;
    ScannedModel model;
    std::uint8_t id;  // the input report's id
    // With 63, elements 0 to 62 of the destination are overwritten and element 63 keeps its fill
    // value.
    std::size_t copied;  // bytes of the report (after its id) that reach the destination
    ChannelRead result;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name; without
// it, the parameter would be shown as a dump of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadHidTest : public ChannelFixture, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadHidTest, CopiesTheReportWithoutItsId)
{
    OpenReceiver();
    if (GetParam().model == ScannedModel::Other) {
        ASSERT_NO_FATAL_FAILURE(ExamineOtherDevice(bus, hid));
    }
    // Bounds the wait in case the injected report is not delivered, so a broken read fails the
    // test instead of hanging it.
    hid.SetReadTimeout(50);
    std::array<std::uint8_t, 64> input;
    // 0xCC lies outside the report's payload, which runs from 0x41 to 0x7F, so untouched bytes can
    // be told from copied ones.
    input.fill(0xCC);
    Bytes report = Sequence(64, 0x40);
    // Replaces only the leading 0x40, so the payload is the same for each id and begins at 0x41.
    report[0] = GetParam().id;
    receiver->InjectReport(report);

    EXPECT_EQ(hid.ReadHid(input.data()), GetParam().result);

    std::array<std::uint8_t, 64> expected;
    expected.fill(0xCC);
    // Element i holds report byte i + 1, since the id is dropped: element 0 is 0x41 and element 62
    // is 0x7F. With copied at 0 the loop does nothing and the whole array must keep its fill.
    for (std::size_t i = 0; i < GetParam().copied; ++i)
        expected[i] = static_cast<std::uint8_t>(0x41 + i);
    EXPECT_EQ(input, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Models, ReadHidTest,
    // With length 0 nothing reaches the caller, so no report is reported.
    testing::Values(ReadCase{"Receiver", ScannedModel::Receiver, 0x01, 63, ChannelRead::ReportCame},
                    ReadCase{"OtherModel", ScannedModel::Other, 0x01, 0, ChannelRead::Failed},
                    // Every input report is a reply, whatever id the receiver numbers it with.
                    ReadCase{"ReportId00", ScannedModel::Receiver, 0x00, 63, ChannelRead::ReportCame},
                    ReadCase{"ReportId02", ScannedModel::Receiver, 0x02, 63, ChannelRead::ReportCame},
                    ReadCase{"ReportId81", ScannedModel::Receiver, 0x81, 63, ChannelRead::ReportCame},
                    ReadCase{"ReportIdFF", ScannedModel::Receiver, 0xFF, 63, ChannelRead::ReportCame}),
    [](const auto& info) { return info.param.name; });

TEST_F(ChannelFixture, ReadTimeoutLeavesDestinationAlone)
{
    OpenReceiver();
    hid.SetReadTimeout(10);
    std::array<std::uint8_t, 64> input;
    input.fill(0x5A);
    EXPECT_EQ(hid.ReadHid(input.data()), ChannelRead::TimedOut);
    EXPECT_TRUE(std::all_of(input.begin(), input.end(), [](auto b) { return b == 0x5A; }));
}

TEST_F(ChannelFixture, ReadWithoutHandleReturnsAtOnce)
{
    // A read that waited would fail the 10 s check; 30 s bounds the thread left behind.
    hid.SetReadTimeout(30000);
    // Declared before the future on purpose: the destructor of a future from std::async waits for
    // its thread, so the buffer outlives a read still running when the test returns early.
    std::array<std::uint8_t, 64> input{};
    auto read = std::async(std::launch::async, [&] { return hid.ReadHid(input.data()); });
    // Has to be checked before get(), which would block for as long as the read does.
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(read.get(), ChannelRead::NoHandle);
}

// ---- OpenHidByPath ----

TEST_F(ChannelFixture, OpenWithEmptyPathFails)
{
    // No scan has run, so there is no path to open. The read timeout stays at 0 because the 200
    // that a successful open sets is not applied.
    EXPECT_EQ(hid.OpenHidByPath(), 0);
    EXPECT_EQ(bus.OpenHandleCount(), 0u);
    EXPECT_EQ(hid.ReadTimeout(), 0u);
}

TEST_F(ChannelFixture, OpenOpensTwoHandlesAndRestoresReadWait)
{
    OpenReceiver();
    EXPECT_EQ(bus.OpenHandleCount(), 2u);
    EXPECT_EQ(hid.ReadTimeout(), 200u);
    // Moves the timeout away from 200, so that the next check shows the reopening itself putting
    // the value back.
    hid.SetReadTimeout(10);
    ASSERT_EQ(hid.OpenHidByPath(), 1);
    EXPECT_EQ(hid.ReadTimeout(), 200u);
    EXPECT_EQ(bus.OpenHandleCount(), 2u) << "the replaced pair is closed";
}

TEST_F(ChannelFixture, FailedOpenLeavesNoWriteHandle)
{
    OpenReceiver();
    bus.SetOpenFails(ReceiverPath, true);
    // The path is still known from the first open; only the opening fails. The earlier handles
    // must not survive it, or the write below would still go out through the old channel.
    EXPECT_EQ(hid.OpenHidByPath(), 0);
    const Bytes payload{1, 2, 3};
    EXPECT_EQ(hid.WriteHid(payload.data(), 3), 0);
}

TEST_F(ChannelFixture, HandlesClosedWithChannel)
{
    {
        CHid other{bus, usb, watcher, BuiltInDeviceTable()};
        // The scan comes first because it stores the path that OpenHidByPath then opens. The
        // fixture's own channel stays closed here, so the handle counts belong to this object
        // alone.
        ASSERT_EQ(other.FindUpdateDevice(), 1);
        ASSERT_EQ(other.OpenHidByPath(), 1);
        EXPECT_EQ(bus.OpenHandleCount(), 2u);
    }
    EXPECT_EQ(bus.OpenHandleCount(), 0u);
}

// ---- unplug ----

TEST_F(ChannelFixture, UnplugEndsReadsAndWritesAsGone)
{
    OpenReceiver();
    hid.SetReadTimeout(30000);  // far above the 10 s wait, yet bounded if the check fails
    std::array<std::uint8_t, 64> input;
    input.fill(0x33);
    // The read may begin before or after the unplugging on the next line, depending on thread
    // scheduling; both orders have to end in DeviceGone.
    auto read = std::async(std::launch::async, [&] { return hid.ReadHid(input.data()); });
    receiver->Unplug();
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(read.get(), ChannelRead::DeviceGone);
    EXPECT_TRUE(hid.DeviceGone());
    EXPECT_TRUE(std::all_of(input.begin(), input.end(), [](auto b) { return b == 0x33; }));

    const Bytes poll{5, 0x00, 0x1D, 0x01, 0x00, 0x00};
    EXPECT_EQ(hid.WriteHid(poll.data(), 6), 0);
    EXPECT_EQ(hid.OpenHidByPath(), 0) << "an unplugged receiver cannot be opened";

    receiver->Plug();
    // A successful open clears the gone state left by the unplugging, after which the same write
    // goes through.
    ASSERT_EQ(hid.OpenHidByPath(), 1);
    EXPECT_FALSE(hid.DeviceGone());
    EXPECT_EQ(hid.WriteHid(poll.data(), 6), 1);
}

TEST_F(ChannelFixture, WriteToUnpluggedReceiverIsGone)
{
    OpenReceiver();
    receiver->Unplug();
    const Bytes poll{5, 0x00, 0x1D, 0x01, 0x00, 0x00};
    // No read is involved here, so the failed write alone has to set the gone state.
    EXPECT_EQ(hid.WriteHid(poll.data(), 6), 0);
    EXPECT_TRUE(hid.DeviceGone());
}

}  // namespace
