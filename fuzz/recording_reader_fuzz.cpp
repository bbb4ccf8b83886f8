// The reader of recorded device exchanges, on any bytes: it gives a recording or a problem
// with a line number, never anything else. A recording it accepts is then replayed a little:
// listed, opened, and its recorded reports written back and read, without waiting.
#include "recording/RecordingReader.h"
#include "recording/ReplayHidBus.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const RecordingReadResult read = ReadRecording(in);
    if (const auto* problem = std::get_if<RecordingProblem>(&read)) {
        if (problem->line > size + 1)
            __builtin_trap();  // the line it names lies in the input
        return 0;
    }
    const RecordedExchange& exchange = std::get<RecordedExchange>(read);
    for (const RecordedReport& report : exchange.reports)
        if (report.bytes.size() > RecordedReportLength)
            __builtin_trap();  // every accepted report fits a report

    CReplayHidBus bus(exchange, BuiltInDeviceTable(), ReplayTiming::Immediate, {});
    bus.UsbDevices().PresentDevices();
    for (const ListedHidInterface& listed : bus.ListInterfaces()) {
        std::unique_ptr<IHidHandle> handle = bus.Open(listed.path);
        if (!handle)
            continue;
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        handle->GetAttributes(vendorId, productId);
        for (const RecordedReport& report : exchange.reports) {
            if (report.write) {
                handle->Write(report.bytes.data(), report.bytes.size());
            } else {
                std::uint8_t buffer[64];
                std::size_t length = 0;
                handle->Read(buffer, sizeof buffer, length, 0);
            }
        }
    }
    return 0;
}
