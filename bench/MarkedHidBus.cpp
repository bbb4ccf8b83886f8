/*
 * Wraps another HID bus so that calls into it run inside an AllocationCounter::DeviceSide, and
 * finds the start and end of the image stream in the reports being written. Open puts a
 * MarkedHandle around each inner handle; its Write shows the report to NoteWrite before passing it
 * on. NoteWrite numbers the image-data reports over all handles of the bus.
 */
#include "bench/MarkedHidBus.h"

#include "bench/AllocationCounter.h"

namespace {

// An output report that carries an image-data frame: id, piece length, 0x00, the data frame
// code, two length bytes, subcommand 0.
bool IsImageData(const std::uint8_t* report, std::size_t length)
{
    return length > 6 && report[2] == 0x00 && report[3] == 0x16 && report[6] == 0x00;
}

// The update-finished frame: id, length 5, 0x00, the data frame code, 01 00, subcommand 2.
bool IsUpdateFinished(const std::uint8_t* report, std::size_t length)
{
    return length > 6 && report[2] == 0x00 && report[3] == 0x16 && report[4] == 0x01 && report[5] == 0x00
           && report[6] == 0x02;
}

class MarkedHandle : public IHidHandle {
public:
    MarkedHandle(MarkedHidBus& bus, std::unique_ptr<IHidHandle> inner)
        : m_Bus(bus)
        , m_Inner(std::move(inner))
    {
    }

    HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
    {
        // Noted before the inner write, so the span from first to last chunk holds the first
        // chunk's write but not the last one's: chunks - 1 steps.
        m_Bus.NoteWrite(report, length);
        AllocationCounter::DeviceSide device;
        return m_Inner->Write(report, length);
    }
    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
    {
        AllocationCounter::DeviceSide device;
        return m_Inner->Read(buffer, capacity, length, timeoutMs);
    }
    bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
    {
        AllocationCounter::DeviceSide device;
        return m_Inner->GetAttributes(vendorId, productId);
    }

private:
    MarkedHidBus& m_Bus;
    std::unique_ptr<IHidHandle> m_Inner;
};

}  // namespace

std::vector<std::string> MarkedHidBus::EnumerateInterfaces()
{
    AllocationCounter::DeviceSide device;
    return m_Inner.EnumerateInterfaces();
}

std::unique_ptr<IHidHandle> MarkedHidBus::Open(const std::string& path)
{
    std::unique_ptr<IHidHandle> inner;
    {
        // The inner block ends the device side before make_unique below, whose allocation belongs
        // to the host.
        AllocationCounter::DeviceSide device;
        inner = m_Inner.Open(path);
    }
    if (!inner)
        return nullptr;
    return std::make_unique<MarkedHandle>(*this, std::move(inner));
}

void MarkedHidBus::NoteWrite(const std::uint8_t* report, std::size_t length)
{
    if (IsUpdateFinished(report, length))
        m_FinishedAt = std::chrono::steady_clock::now();
    if (!IsImageData(report, length))
        return;
    const std::size_t n = ++m_ImageReports;
    // With lastChunk 0 nothing would switch counting off again, and with 1 the stream would start
    // and end on the same report.
    if (n == 1 && m_LastChunk > 1) {
        m_FirstChunkAt = std::chrono::steady_clock::now();
        AllocationCounter::CountOnThisThread(true);
    }
    if (n == m_LastChunk) {
        // Acts on the calling thread only, so the thread that wrote the first image-data report
        // must write this one too.
        AllocationCounter::CountOnThisThread(false);
        m_LastChunkAt = std::chrono::steady_clock::now();
    }
}
