// Several threads on one channel: writers and readers never mix reports, no handle is used
// by two operations at once, and a replaced pair stays open under a running read.
#include "tests/device/ChannelFixture.h"
#include "tests/support/PollUntil.h"

#include <future>
#include <set>
#include <thread>

namespace {

// Watches how the channel uses each handle: counts reads and writes in progress and notes
// any overlap that hidapi does not allow (two reads, two writes, a read with a write).
class ProbeBus : public IHidBus {
public:
    explicit ProbeBus(IHidBus& inner)
        : m_Inner(inner)
    {
    }

    std::vector<std::string> EnumerateInterfaces() override { return m_Inner.EnumerateInterfaces(); }
    std::unique_ptr<IHidHandle> Open(const std::string& path) override
    {
        auto inner = m_Inner.Open(path);
        return inner ? std::make_unique<ProbeHandle>(std::move(inner), m_Overlaps, m_ActiveReads) : nullptr;
    }
    int Overlaps() const { return m_Overlaps; }

    // Waits (at most WaitLimit) until a read is under way on some handle.
    bool ReadUnderWay() const
    {
        return PollUntil([this] { return m_ActiveReads != 0; });
    }

private:
    class ProbeHandle : public IHidHandle {
    public:
        ProbeHandle(std::unique_ptr<IHidHandle> inner, std::atomic<int>& overlaps, std::atomic<int>& activeReads)
            : m_Inner(std::move(inner))
            , m_Overlaps(overlaps)
            , m_ActiveReads(activeReads)
        {
        }
        HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
        {
            Enter();
            std::this_thread::yield();  // widen the window an overlap would fall into
            const auto result = m_Inner->Write(report, length);
            --m_Busy;
            return result;
        }
        HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
        {
            Enter();
            ++m_ActiveReads;
            const auto result = m_Inner->Read(buffer, capacity, length, timeoutMs);
            --m_ActiveReads;
            --m_Busy;
            return result;
        }
        bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
        {
            return m_Inner->GetAttributes(vendorId, productId);
        }

    private:
        void Enter()
        {
            if (m_Busy++ != 0)
                ++m_Overlaps;
        }
        std::unique_ptr<IHidHandle> m_Inner;
        std::atomic<int>& m_Overlaps;
        std::atomic<int>& m_ActiveReads;
        std::atomic<int> m_Busy{0};
    };

    IHidBus& m_Inner;
    std::atomic<int> m_Overlaps{0};
    std::atomic<int> m_ActiveReads{0};
};

class ConcurrencyTest : public ChannelFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(probed.FindUpdateDevice(), 1);
        ASSERT_EQ(probed.OpenHidByPath(), 1);
    }
    ProbeBus probe{bus};
    CHid probed{probe, usb, watcher, BuiltInDeviceTable()};
};

// Each report is tagged with its writer and sequence number and filled with the tag.
Bytes TaggedPayload(int writer, int sequence)
{
    Bytes payload(63, static_cast<std::uint8_t>(writer * 16 + sequence % 16));
    payload[0] = static_cast<std::uint8_t>(writer);
    payload[1] = static_cast<std::uint8_t>(sequence);
    return payload;
}

TEST_F(ConcurrencyTest, WritersNeverMixReports)
{
    constexpr int writers = 4;
    constexpr int perWriter = 50;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int s = 0; s < perWriter; ++s) {
                const Bytes payload = TaggedPayload(w, s);
                EXPECT_EQ(probed.WriteHid(payload.data(), static_cast<std::uint8_t>(payload.size())), 1);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    const auto reports = receiver->ReceivedReports();
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(writers * perWriter));
    std::vector<int> nextSequence(writers, 0);
    for (const Bytes& report : reports) {
        ASSERT_EQ(report.size(), 64u);
        const int w = report[1];
        ASSERT_LT(w, writers);
        Bytes expected{OutputReportId};
        const Bytes payload = TaggedPayload(w, nextSequence[w]++);
        expected.insert(expected.end(), payload.begin(), payload.end());
        EXPECT_EQ(report, expected) << "a report mixed with another writer's";
    }
    EXPECT_EQ(probe.Overlaps(), 0);
}

TEST_F(ConcurrencyTest, ReadersShareReportsWholeWhileAWriterWrites)
{
    constexpr int reportCount = 60;  // below the 64 reports a handle holds
    probed.SetReadTimeout(50);
    std::atomic<bool> stop{false};
    std::mutex seenMutex;
    std::multiset<int> seen;
    auto reader = [&] {
        std::array<std::uint8_t, 64> destination{};
        while (!stop) {
            if (probed.ReadHid(destination.data()) != ChannelRead::ReportCame)
                continue;
            // Report i: id, then 63 bytes of value i.
            const bool whole =
                std::all_of(destination.begin(), destination.begin() + 63, [&](auto b) { return b == destination[0]; });
            EXPECT_TRUE(whole) << "a report was torn";
            std::lock_guard lock(seenMutex);
            seen.insert(destination[0]);
        }
    };
    std::thread readerA(reader);
    std::thread readerB(reader);
    std::thread writer([&] {
        const Bytes poll{5, 0x00, 0x1D, 0x01, 0x00, 0x00};
        while (!stop)
            static_cast<void>(probed.WriteHid(poll.data(), 6));  // only the overlap with the reads counts
    });
    for (int i = 0; i < reportCount; ++i) {
        Bytes report(64, static_cast<std::uint8_t>(i));
        report[0] = ReceiverReportId;
        receiver->InjectReport(report);
    }
    const bool allRead = receiver->WaitFor([&](const EmulatedReceiver&) {
        std::lock_guard lock(seenMutex);
        return seen.size() >= reportCount;
    });
    // WaitFor wakes on receiver activity; the writer keeps it busy.
    stop = true;
    readerA.join();
    readerB.join();
    writer.join();

    EXPECT_TRUE(allRead);
    std::multiset<int> expected;
    for (int i = 0; i < reportCount; ++i)
        expected.insert(i);
    EXPECT_EQ(seen, expected) << "each report is read exactly once";
    EXPECT_EQ(probe.Overlaps(), 0);
}

TEST_F(ConcurrencyTest, ReplacedReadHandleStaysOpenUntilItsReadEnds)
{
    probed.SetReadTimeout(30000);  // far above the 10 s wait, yet bounded if a check fails
    std::array<std::uint8_t, 64> destination{};
    auto read = std::async(std::launch::async, [&] { return probed.ReadHid(destination.data()); });
    ASSERT_TRUE(probe.ReadUnderWay());
    ASSERT_EQ(probed.OpenHidByPath(), 1);
    EXPECT_EQ(bus.OpenHandleCount(), 3u) << "the old read handle stays open under its read";

    Bytes report(64, 0x77);
    report[0] = ReceiverReportId;
    receiver->InjectReport(report);
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(read.get(), ChannelRead::ReportCame);
    EXPECT_EQ(destination[0], 0x77);
    EXPECT_EQ(bus.OpenHandleCount(), 2u) << "the old read handle closes after its read";
}

TEST_F(ConcurrencyTest, ReadOnReplacedHandleNeverInventsAReport)
{
    probed.SetReadTimeout(30000);  // far above the 10 s wait, yet bounded if a check fails
    std::array<std::uint8_t, 64> destination;
    destination.fill(0x11);
    auto read = std::async(std::launch::async, [&] { return probed.ReadHid(destination.data()); });
    ASSERT_TRUE(probe.ReadUnderWay());
    ASSERT_EQ(probed.OpenHidByPath(), 1);
    receiver->Unplug();
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(read.get(), ChannelRead::ReportCame);
    EXPECT_TRUE(std::all_of(destination.begin(), destination.end(), [](auto b) { return b == 0x11; }));
}

}  // namespace
