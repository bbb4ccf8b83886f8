#pragma once
// The state of one firmware update over HID and of the version query. One instance lives in
// the update engine, which every worker reaches; the loop conditions are atomic because the
// workers test them while another thread may set them.
#include "common/DatImage.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// Values of UpdateState. There is no state 3: the stream goes from 2 straight to 4.
constexpr std::int32_t StateNotInitialised = 0;
constexpr std::int32_t StateImageChosen = 1;  // confirmed, firmware information sent
constexpr std::int32_t StateStreaming = 2;
constexpr std::int32_t StateIdle = 4;  // stream complete, or nothing streamed since start

// LoopSentinel while a version query waits for its answer.
constexpr std::uint32_t VersionQueryPending = 0x5A5A5A5A;

constexpr std::size_t ChunkSize = 32;

struct UpdateContext {
    std::wstring m_ImagePath;  // the file the user chose last
    FirmwareInfo m_FirmwareInfo{};  // its record, as read from the file
    ImageFile m_ImageFile;  // open only while the payload streams
    std::array<std::uint8_t, ChunkSize> m_Chunk{};
    std::uint32_t m_SentBytes = 0;  // payload bytes sent in this update

    std::atomic<std::int32_t> UpdateState{StateNotInitialised};
    std::uint32_t ImageTotal = 0;  // payload length confirmed at the first ready status
    std::uint32_t InfoOffset = 0;  // where the chosen file's record sits
    std::atomic<std::uint32_t> StopFlag{0};  // nonzero ends the update worker's loop
    std::atomic<std::uint32_t> LoopSentinel{0};  // VersionQueryPending, or the last version word

    // The dialog's reset at start: nothing open, counters and buffers zero, no update running,
    // a version query outstanding, no stream. The path keeps its value.
    void Reset()
    {
        m_ImageFile.reset();
        m_SentBytes = 0;
        m_FirmwareInfo = FirmwareInfo{};
        m_Chunk.fill(0);
        StopFlag = 1;
        LoopSentinel = VersionQueryPending;
        UpdateState = StateIdle;
    }
};
