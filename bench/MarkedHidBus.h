#pragma once
// An HID bus in front of another (the emulated one) whose handles mark every read and write
// as device side for the allocation counter, and which counts the host's allocations and
// measures the time over the streaming part of an update: from the first image-data report
// written up to the last one.
#include "device/HidBus.h"

#include <atomic>
#include <chrono>
#include <cstddef>

class MarkedHidBus : public IHidBus {
public:
    explicit MarkedHidBus(IHidBus& inner)
        : m_Inner(inner)
    {
    }

    // The thread that writes image data counts its allocations from the first image-data
    // report to the lastChunk-th (0: never).
    void CountStreamUpTo(std::size_t lastChunk) { m_LastChunk = lastChunk; }
    // Image-data reports written so far.
    std::size_t ImageReports() const { return m_ImageReports; }
    // When the first image-data report and the lastChunk-th were written.
    std::chrono::steady_clock::time_point FirstChunkAt() const { return m_FirstChunkAt; }
    std::chrono::steady_clock::time_point LastChunkAt() const { return m_LastChunkAt; }
    // When the update-finished frame was written.
    std::chrono::steady_clock::time_point FinishedAt() const { return m_FinishedAt; }

    std::vector<std::string> EnumerateInterfaces() override;
    std::unique_ptr<IHidHandle> Open(const std::string& path) override;

    // Called by its handles before each write.
    void NoteWrite(const std::uint8_t* report, std::size_t length);

private:
    IHidBus& m_Inner;
    std::atomic<std::size_t> m_LastChunk{0};
    std::atomic<std::size_t> m_ImageReports{0};
    std::atomic<std::chrono::steady_clock::time_point> m_FirstChunkAt{};
    std::atomic<std::chrono::steady_clock::time_point> m_LastChunkAt{};
    std::atomic<std::chrono::steady_clock::time_point> m_FinishedAt{};
};
