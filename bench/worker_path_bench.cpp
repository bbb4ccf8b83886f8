// The cost of streaming an image through the real worker path, next to the least a host can do
// on the same channel.
//
// Worker path: the application's own update (CUpdateApplication::OnUpdateButton, the engine's
// update worker), the window's cross-thread calls (CGuiCaller for the calls that wait for an
// answer, CProgressRelay for the bar) and a GUI thread running its event loop with a real
// progress bar, against the emulated receiver. The chooser, the confirmation and the success
// message are answered at once on the GUI thread instead of by a person. The run ends when the
// success message has been answered.
//
// Raw ping-pong: the same output reports, recorded from a worker-path run, written one by one
// on one thread, each answered one read before the next goes out, on a fresh emulated receiver
// of the same kind.
//
// Both run with the receiver answering at once and after a fixed delay. Counters: the ratio of
// the two wall times for the whole update and for the stream alone (first image chunk written
// to the last), wall and CPU time per chunk, and the host's allocations per chunk on the worker
// thread while the image streams (the emulated receiver's own are not counted).
#include "app/DeviceRecording.h"
#include "app/FrontEnd.h"
#include "app/UpdateApplication.h"
#include "bench/AllocationCounter.h"
#include "bench/MarkedHidBus.h"
#include "protocol/Frames.h"
#include "qt/GuiCaller.h"
#include "qt/ProgressRelay.h"
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/FakeUsbDeviceList.h"
#include "tests/support/FakeVolumeList.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/ReceiverChannel.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double SecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// A fresh emulated receiver behind the marking bus.
struct Channel {
    explicit Channel(std::chrono::milliseconds replyDelay) { receiver->SetReplyDelay(replyDelay); }

    EmulatedHidBus bus;
    MarkedHidBus marked{bus};
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    std::shared_ptr<EmulatedReceiver> receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    FakeVolumeList volumes{{}};
};

// The window's side of the application as the main window does it, without modal windows:
// the calls that wait go through CGuiCaller and are answered at once on the GUI thread; the
// position goes through CProgressRelay to a shown progress bar. The success message ends the
// run: once it is answered the GUI thread's loop is asked to end.
class WindowSideFrontEnd : public IFrontEnd {
public:
    WindowSideFrontEnd(std::wstring image, QEventLoop& loop)
        : m_Image(std::move(image))
        , m_Loop(loop)
    {
        m_Bar.setRange(0, 100);
        m_Bar.setValue(0);
        m_Bar.setGeometry(10, 10, 300, 20);
        m_Window.resize(320, 80);
        m_Window.show();
    }

    int ShowPrompt(std::wstring, int) override
    {
        return m_Caller.Call<int>([] { return PromptOk; }, PromptCancel);
    }
    void ShowMessageBox(const std::wstring&, const std::wstring&) override
    {
        m_Caller.Call([] {});
        QMetaObject::invokeMethod(&m_Loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    std::optional<std::wstring> ChooseFile(const std::wstring&, const std::wstring&, const std::wstring&,
                                           const std::wstring&) override
    {
        return m_Caller.Call<std::optional<std::wstring>>([this] { return std::optional(m_Image); }, std::nullopt);
    }
    void ShowUpdateButton(bool enabled) override
    {
        m_Caller.Call([this, enabled] { m_Button.setEnabled(enabled); });
    }
    void ShowStatusLine(const StatusLine& line) override
    {
        m_Caller.Call([this, line] { m_Status.setText(QString::fromStdWString(line.text)); });
    }
    void ShowProgress(const ProgressPosition& position) override { m_Relay.Publish(position.percent); }

private:
    std::wstring m_Image;
    QEventLoop& m_Loop;
    QWidget m_Window;
    QProgressBar m_Bar{&m_Window};
    QPushButton m_Button{&m_Window};
    QLabel m_Status{&m_Window};
    CGuiCaller m_Caller{&m_Window};
    CProgressRelay m_Relay{m_Bar};
};

struct Image {
    std::filesystem::path path;
    std::size_t payload = 0;
    std::size_t chunks = 0;  // image-data frames of the stream
};

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    double streamSeconds = 0;  // from the first image chunk written to the last
    double beforeSeconds = 0;  // from the start to the first image chunk
    double tailSeconds = 0;  // from the last image chunk to the update-finished frame
    std::size_t streamAllocations = 0;  // worker path only
    bool whole = false;  // the receiver took the whole image and the end

    // Sums the times and allocations of runs over a benchmark's iterations.
    void Add(const Run& other)
    {
        seconds += other.seconds;
        cpuSeconds += other.cpuSeconds;
        streamSeconds += other.streamSeconds;
        beforeSeconds += other.beforeSeconds;
        tailSeconds += other.tailSeconds;
        streamAllocations += other.streamAllocations;
    }
};

bool WholeUpdate(const EmulatedReceiver& receiver, const Image& image)
{
    return receiver.UpdateDone() && receiver.ChunkCount() == image.chunks && receiver.Payload().size() >= image.payload;
}

// One update through the worker path; reports, when given, receives what the host wrote. With
// recordInto, the exchange is recorded into that file as ORVANE_RECORD does it; the recording
// is finished after the run (its last batch written, the file closed).
Run RunWorkerPath(const Image& image, std::chrono::milliseconds delay, std::vector<Bytes>* reports = nullptr,
                  const std::filesystem::path& recordInto = {})
{
    Channel channel(delay);
    Run run;
    QEventLoop guiLoop;
    WindowSideFrontEnd frontEnd(image.path.wstring(), guiLoop);
    DeviceRecordingOptions recordingOptions;
    recordingOptions.record = recordInto;
    recordingOptions.session.source = "emulated receiver";
    CDeviceRecording recording(AppSeams{channel.marked, channel.usb, &channel.watcher, channel.volumes, {}},
                               recordingOptions);
    CUpdateApplication app(recording.Seams(), frontEnd);
    if (app.ScanDevices().found != DeviceScan::Found::Receiver)
        return run;
    channel.marked.CountStreamUpTo(image.chunks);
    QApplication::processEvents();  // the window's first paint is not part of the update

    const std::size_t allocationsBefore = AllocationCounter::Counted();
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    app.OnUpdateButton();
    guiLoop.exec();  // ends after every event the worker posted before the success message
    run.seconds = SecondsSince(start);
    run.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    run.streamAllocations = AllocationCounter::Counted() - allocationsBefore;
    // The worker's rescan after the update is not part of the run.
    while (app.WorkersRunning())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    app.Close();
    run.streamSeconds = SecondsBetween(channel.marked.FirstChunkAt(), channel.marked.LastChunkAt());
    run.beforeSeconds = SecondsBetween(start, channel.marked.FirstChunkAt());
    run.tailSeconds = SecondsBetween(channel.marked.LastChunkAt(), channel.marked.FinishedAt());
    run.whole = WholeUpdate(*channel.receiver, image);
    if (reports != nullptr) {
        for (const Bytes& report : channel.receiver->ReceivedReports())
            if (!(report.size() > 3 && report[2] == 0x00 && report[3] == PollCommand))
                reports->push_back(report);
    }
    return run;
}

// The same reports written and answered one by one on this thread. Every report but the last
// (the update-finished frame) carries a whole frame that the receiver answers.
Run RunPingPong(const Image& image, const std::vector<Bytes>& reports, std::chrono::milliseconds delay)
{
    Channel channel(delay);
    channel.marked.CountStreamUpTo(image.chunks);
    Run run;
    const auto writer = channel.marked.Open(ReceiverPath);
    const auto reader = channel.marked.Open(ReceiverPath);
    if (!writer || !reader)
        return run;
    std::array<std::uint8_t, 64> reply{};
    std::size_t length = 0;
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (writer->Write(reports[i].data(), reports[i].size()) != HidWriteResult::Written)
            return run;
        if (i + 1 < reports.size() && reader->Read(reply.data(), reply.size(), length, 1000) != HidReadResult::Report)
            return run;
    }
    run.seconds = SecondsSince(start);
    run.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    run.streamSeconds = SecondsBetween(channel.marked.FirstChunkAt(), channel.marked.LastChunkAt());
    run.beforeSeconds = SecondsBetween(start, channel.marked.FirstChunkAt());
    run.tailSeconds = SecondsBetween(channel.marked.LastChunkAt(), channel.marked.FinishedAt());
    run.whole = WholeUpdate(*channel.receiver, image);
    return run;
}

void BM_WorkerPathAgainstPingPong(benchmark::State& state)
{
    const auto payload = static_cast<std::size_t>(state.range(0));
    const std::chrono::milliseconds delay(state.range(1));
    TempFolder folder;
    Image image;
    image.payload = payload;
    image.chunks = std::max<std::size_t>(2, (payload + 31) / 32);
    image.path = folder.Write("image.dat", ImageBuilder().Payload(PatternBytes(payload)).Bytes());

    std::vector<Bytes> reports;
    if (!RunWorkerPath(image, delay, &reports).whole) {
        state.SkipWithError("the worker path did not complete the update");
        return;
    }

    Run raw, worker;
    for (auto _ : state) {
        // Interleaved, so that load from elsewhere on the machine falls on both alike.
        const Run pingPong = RunPingPong(image, reports, delay);
        const Run path = RunWorkerPath(image, delay);
        if (!pingPong.whole || !path.whole) {
            state.SkipWithError("an update did not complete");
            return;
        }
        raw.Add(pingPong);
        worker.Add(path);
        state.SetIterationTime(path.seconds);
    }
    const auto runs = static_cast<double>(state.iterations());
    const auto chunks = static_cast<double>(image.chunks);
    state.counters["raw_ms"] = raw.seconds / runs * 1e3;
    state.counters["worker_ms"] = worker.seconds / runs * 1e3;
    state.counters["ratio"] = worker.seconds / raw.seconds;
    // From the last chunk to the update-finished frame: one reply, the ready that asks for it.
    state.counters["tail_ms"] = worker.tailSeconds / runs * 1e3;
    state.counters["raw_us_per_chunk"] = raw.seconds / runs / chunks * 1e6;
    state.counters["worker_us_per_chunk"] = worker.seconds / runs / chunks * 1e6;
    // The stream alone, without the exchanges before and after it.
    state.counters["stream_ratio"] = worker.streamSeconds / raw.streamSeconds;
    state.counters["raw_stream_us_per_chunk"] = raw.streamSeconds / runs / (chunks - 1) * 1e6;
    state.counters["worker_stream_us_per_chunk"] = worker.streamSeconds / runs / (chunks - 1) * 1e6;
    // What the exchanges before the stream (chooser, confirmation) and after it (button, success
    // message, the GUI thread's last events) take beyond the raw client's.
    state.counters["worker_before_ms"] = worker.beforeSeconds / runs * 1e3;
    state.counters["worker_after_ms"] = (worker.seconds - worker.beforeSeconds - worker.streamSeconds) / runs * 1e3;
    state.counters["raw_cpu_us_per_chunk"] = raw.cpuSeconds / runs / chunks * 1e6;
    state.counters["worker_cpu_us_per_chunk"] = worker.cpuSeconds / runs / chunks * 1e6;
    // Counted from the first image chunk written to the last: chunks - 1 passes.
    state.counters["allocs_per_chunk"] = static_cast<double>(worker.streamAllocations) / runs / (chunks - 1);
}
// The same worker path with the exchange recorded and without, interleaved: what recording
// costs the user (target: within 5 %). The recording's last batch is written after the run.
void BM_WorkerPathRecordingOnOff(benchmark::State& state)
{
    const auto payload = static_cast<std::size_t>(state.range(0));
    const std::chrono::milliseconds delay(state.range(1));
    TempFolder folder;
    Image image;
    image.payload = payload;
    image.chunks = std::max<std::size_t>(2, (payload + 31) / 32);
    image.path = folder.Write("image.dat", ImageBuilder().Payload(PatternBytes(payload)).Bytes());
    const std::filesystem::path recording = folder.Path() / "exchange.jsonl";

    Run off, on;
    for (auto _ : state) {
        const Run without = RunWorkerPath(image, delay);
        const Run with = RunWorkerPath(image, delay, nullptr, recording);
        if (!without.whole || !with.whole || std::filesystem::file_size(recording) == 0) {
            state.SkipWithError("an update did not complete");
            return;
        }
        off.Add(without);
        on.Add(with);
        state.SetIterationTime(with.seconds);
    }
    const auto runs = static_cast<double>(state.iterations());
    const auto chunks = static_cast<double>(image.chunks);
    state.counters["off_ms"] = off.seconds / runs * 1e3;
    state.counters["on_ms"] = on.seconds / runs * 1e3;
    state.counters["ratio"] = on.seconds / off.seconds;
    state.counters["stream_ratio"] = on.streamSeconds / off.streamSeconds;
    state.counters["off_stream_ms"] = off.streamSeconds / runs * 1e3;
    state.counters["on_stream_ms"] = on.streamSeconds / runs * 1e3;
    state.counters["cpu_ratio"] = on.cpuSeconds / off.cpuSeconds;
    state.counters["on_allocs_per_chunk"] = static_cast<double>(on.streamAllocations) / runs / (chunks - 1);
}
BENCHMARK(BM_WorkerPathRecordingOnOff)
    ->ArgNames({"payload", "delay_ms"})
    ->Args({64 * 1024, 0})
    ->Args({64 * 1024, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_WorkerPathAgainstPingPong)
    ->ArgNames({"payload", "delay_ms"})
    ->Args({64 * 1024, 0})
    ->Args({1000, 0})
    ->Args({64 * 1024, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // The emulated receiver keeps a record of every report. Memory given back to the system
    // and taken again while two threads run costs each of them a cross-core flush, which would
    // be counted against whichever side happened to run; keep it.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    // The window needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
