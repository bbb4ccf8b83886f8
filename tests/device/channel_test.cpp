// The report channel: report bytes, read results, opening and unplugging.
#include "tests/device/ChannelFixture.h"

#include <future>
#include <numeric>

namespace {

Bytes Sequence(std::size_t count, std::uint8_t first)
{
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// ---- WriteHid ----

struct WriteCase {
    const char* name;
    std::uint32_t model;
    std::size_t payloadLength;
    Bytes expectedReport;
};

Bytes Report(std::size_t length, const Bytes& payload)
{
    Bytes report(length, 0);
    if (length == 0)
        return report;
    report[0] = OutputReportId;
    std::copy_n(payload.begin(), std::min(payload.size(), length - 1), report.begin() + 1);
    return report;
}

class WriteHidTest : public ChannelFixture, public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteHidTest, SendsReportOfModelLength)
{
    OpenReceiver();
    hid.DeviceModel = GetParam().model;
    const Bytes payload = Sequence(GetParam().payloadLength, 0xA0);

    const int written = hid.WriteHid(payload.data(), static_cast<std::uint8_t>(payload.size()));

    // A report of length 0 is refused on its way, as hidraw refuses it: nothing arrives.
    const auto reports = receiver->ReceivedReports();
    if (GetParam().expectedReport.empty()) {
        EXPECT_EQ(written, 0);
        EXPECT_TRUE(reports.empty());
        return;
    }
    EXPECT_EQ(written, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], GetParam().expectedReport);
}

INSTANTIATE_TEST_SUITE_P(
    Models, WriteHidTest,
    testing::Values(WriteCase{"Receiver6Bytes", ModelReceiver, 6, Report(64, Sequence(6, 0xA0))},
                    WriteCase{"Receiver63Bytes", ModelReceiver, 63, Report(64, Sequence(63, 0xA0))},
                    WriteCase{"ReceiverLongPayloadCut", ModelReceiver, 200, Report(64, Sequence(63, 0xA0))},
                    WriteCase{"OtherModelZeroLength", ModelOther, 6, Bytes{}},
                    WriteCase{"Model0", 0, 6, Report(9, Sequence(6, 0xA0))},
                    WriteCase{"Model5", 5, 12, Report(9, Sequence(8, 0xA0))}),
    [](const auto& info) { return info.param.name; });

TEST_F(ChannelFixture, WriteWithOtherModelSendsNothing)
{
    OpenReceiver();
    const Bytes first = Sequence(10, 1);
    ASSERT_EQ(hid.WriteHid(first.data(), 10), 1);
    hid.DeviceModel = ModelOther;
    const Bytes second(10, 0xEE);
    EXPECT_EQ(hid.WriteHid(second.data(), 10), 0) << "a report of length 0 is refused";
    EXPECT_EQ(receiver->ReceivedReports(), std::vector<Bytes>{Report(64, first)});
}

TEST_F(ChannelFixture, WriteBeforeOpenSendsNothing)
{
    hid.DeviceModel = ModelReceiver;
    const Bytes payload = Sequence(6, 1);
    EXPECT_EQ(hid.WriteHid(payload.data(), 6), 0);
    EXPECT_EQ(receiver->WriteAttempts(), 0u);
}

// ---- ReadHid ----

struct ReadCase {
    const char* name;
    std::uint32_t model;
    std::uint8_t id;  // the input report's id
    std::size_t copied;  // bytes of the report (after its id) that reach the destination
    std::uint32_t result;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadHidTest : public ChannelFixture, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadHidTest, CopiesTheReportWithoutItsId)
{
    OpenReceiver();
    hid.DeviceModel = GetParam().model;
    hid.SetReadTimeout(50);
    hid.InputReport.fill(0xCC);
    Bytes report = Sequence(64, 0x40);
    report[0] = GetParam().id;
    receiver->InjectReport(report);

    EXPECT_EQ(hid.ReadHid(hid.InputReport.data()), GetParam().result);

    std::array<std::uint8_t, 64> expected;
    expected.fill(0xCC);
    for (std::size_t i = 0; i < GetParam().copied; ++i)
        expected[i] = static_cast<std::uint8_t>(0x41 + i);
    EXPECT_EQ(hid.InputReport, expected);
}

INSTANTIATE_TEST_SUITE_P(Models, ReadHidTest,
                         // With length 0 nothing reaches the caller, so no report is reported.
                         testing::Values(ReadCase{"Receiver", ModelReceiver, 0x01, 63, ReadReportCame},
                                         ReadCase{"Model0", 0, 0x01, 7, ReadReportCame},
                                         ReadCase{"Model4", 4, 0x01, 9, ReadReportCame},
                                         ReadCase{"OtherModel", ModelOther, 0x01, 0, ReadFailed},
                                         // Every input report is a reply, whatever id the receiver numbers it with.
                                         ReadCase{"ReportId00", ModelReceiver, 0x00, 63, ReadReportCame},
                                         ReadCase{"ReportId02", ModelReceiver, 0x02, 63, ReadReportCame},
                                         ReadCase{"ReportId81", ModelReceiver, 0x81, 63, ReadReportCame},
                                         ReadCase{"ReportIdFF", ModelReceiver, 0xFF, 63, ReadReportCame}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ChannelFixture, ReadTimeoutLeavesDestinationAlone)
{
    OpenReceiver();
    hid.SetReadTimeout(10);
    hid.InputReport.fill(0x5A);
    EXPECT_EQ(hid.ReadHid(hid.InputReport.data()), ReadTimedOut);
    EXPECT_TRUE(std::all_of(hid.InputReport.begin(), hid.InputReport.end(), [](auto b) { return b == 0x5A; }));
}

TEST_F(ChannelFixture, ReadWithoutHandleReturnsAtOnce)
{
    // A read that waited would fail the 10 s check; 30 s bounds the thread left behind.
    hid.m_ReadTimeout = 30000;
    auto read = std::async(std::launch::async, [&] { return hid.ReadHid(hid.InputReport.data()); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(read.get(), ReadNoHandle);
}

// ---- OpenHidByPath ----

TEST_F(ChannelFixture, OpenWithEmptyPathFails)
{
    EXPECT_EQ(hid.OpenHidByPath(), 0);
    EXPECT_EQ(bus.OpenHandleCount(), 0u);
    EXPECT_EQ(hid.m_ReadTimeout, 0u);
}

TEST_F(ChannelFixture, OpenOpensTwoHandlesAndRestoresReadWait)
{
    OpenReceiver();
    EXPECT_EQ(bus.OpenHandleCount(), 2u);
    EXPECT_EQ(hid.m_ReadTimeout, 200u);
    hid.SetReadTimeout(10);
    ASSERT_EQ(hid.OpenHidByPath(), 1);
    EXPECT_EQ(hid.m_ReadTimeout, 200u);
    EXPECT_EQ(bus.OpenHandleCount(), 2u) << "the replaced pair is closed";
}

TEST_F(ChannelFixture, FailedOpenLeavesNoWriteHandle)
{
    OpenReceiver();
    bus.SetOpenFails(ReceiverPath, true);
    EXPECT_EQ(hid.OpenHidByPath(), 0);
    const Bytes payload{1, 2, 3};
    EXPECT_EQ(hid.WriteHid(payload.data(), 3), 0);
}

TEST_F(ChannelFixture, HandlesClosedWithChannel)
{
    {
        CHid other{bus, usb, watcher, BuiltInDeviceTable()};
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
    hid.m_ReadTimeout = 30000;  // far above the 10 s wait, yet bounded if the check fails
    hid.InputReport.fill(0x33);
    auto read = std::async(std::launch::async, [&] { return hid.ReadHid(hid.InputReport.data()); });
    receiver->Unplug();
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(read.get(), ReadDeviceGone);
    EXPECT_TRUE(hid.DeviceGone());
    EXPECT_TRUE(std::all_of(hid.InputReport.begin(), hid.InputReport.end(), [](auto b) { return b == 0x33; }));

    const Bytes poll{5, 0x00, 0x1D, 0x01, 0x00, 0x00};
    EXPECT_EQ(hid.WriteHid(poll.data(), 6), 0);
    EXPECT_EQ(hid.OpenHidByPath(), 0) << "an unplugged receiver cannot be opened";

    receiver->Plug();
    ASSERT_EQ(hid.OpenHidByPath(), 1);
    EXPECT_FALSE(hid.DeviceGone());
    EXPECT_EQ(hid.WriteHid(poll.data(), 6), 1);
}

TEST_F(ChannelFixture, WriteToUnpluggedReceiverIsGone)
{
    OpenReceiver();
    receiver->Unplug();
    const Bytes poll{5, 0x00, 0x1D, 0x01, 0x00, 0x00};
    EXPECT_EQ(hid.WriteHid(poll.data(), 6), 0);
    EXPECT_TRUE(hid.DeviceGone());
}

}  // namespace
