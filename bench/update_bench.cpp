// Host-side cost of the update protocol on one thread: building and writing one image-data
// frame, and a whole update (selection, paced stream, finish) driven by the workers' own pass
// against the emulated receiver, with a user that only records the calls. The cost of the real
// worker path with the window's cross-thread calls is in worker_path_bench.
#include "protocol/Frames.h"
#include "protocol/UpdateEngine.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/ReceiverChannel.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<ReceiverChannel> OpenChannel()
{
    auto channel = std::make_unique<ReceiverChannel>();
    channel->FindAndOpen();
    channel->hid.SetReadTimeout(1);
    return channel;
}

void BM_SendImageChunk(benchmark::State& state)
{
    auto channel = OpenChannel();
    const auto chunk = PatternBytes(32);
    std::size_t sent = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SendData(channel->hid, TransportCode, chunk.data(), 32));
        // Keep the receiver's records small: start it afresh now and then.
        if (++sent % 4096 == 0) {
            state.PauseTiming();
            channel = OpenChannel();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 32);
}
BENCHMARK(BM_SendImageChunk);

void BM_WholeUpdate(benchmark::State& state)
{
    const auto payloadBytes = static_cast<std::size_t>(state.range(0));
    TempFolder folder;
    const auto path = folder.Write("image.dat", ImageBuilder().Payload(PatternBytes(payloadBytes)).Bytes());
    for (auto _ : state) {
        state.PauseTiming();
        auto channel = OpenChannel();
        ScriptedUser user;
        CUpdateEngine engine(channel->hid, user);
        engine.ResetUpdateContext();
        user.QueueChosenFile(path.wstring());
        state.ResumeTiming();

        engine.Context().StopFlag = 0;
        SendCommand(channel->hid, TransportCode, UpdateRequest, 0);
        while (engine.Context().StopFlag == 0 && engine.RunOnePass() != CUpdateEngine::PassResult::ChannelLost) {
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payloadBytes));
}
BENCHMARK(BM_WholeUpdate)->Arg(1024)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
