#pragma once
// A HID interface that stops taking reports, made of a named pipe that nobody reads. The bus
// lists one interface, the client end of the pipe, with the receiver's ids, and opens it
// through the machine's own WinHidBus: the same overlapped CreateFileW, WriteFile, ReadFile,
// waits and cancels as on a real HID interface. Each open gets a server end of its own. A
// write into a pipe that nobody reads does not complete once the pipe's small buffer is full
// (under Wine at once); a read waits for what the test writes into the server end.
#include "device/UsbIds.h"
#include "device/windows/WinHidBus.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PipeHidBus : public IHidBus {
public:
    explicit PipeHidBus(std::chrono::milliseconds writeLimit = WinHidBus::DefaultWriteLimit)
        : m_Machine(writeLimit)
        , m_Path("\\\\.\\pipe\\orvane-stalled-hid-" + std::to_string(GetCurrentProcessId()) + "-"
                 + std::to_string(reinterpret_cast<std::uintptr_t>(this)))
    {
    }
    ~PipeHidBus() override { Disconnect(); }
    PipeHidBus(const PipeHidBus&) = delete;
    PipeHidBus& operator=(const PipeHidBus&) = delete;

    const std::string& Path() const { return m_Path; }

    std::vector<std::string> EnumerateInterfaces() override { return {m_Path}; }
    std::vector<ListedHidInterface> ListInterfaces() override
    {
        return {{m_Path, true, UsbVendorId, ReceiverProductId}};
    }

    std::unique_ptr<IHidHandle> Open(const std::string& path) override
    {
        if (path != m_Path)
            return nullptr;
        const std::wstring wide(path.begin(), path.end());
        // Small buffers, byte mode, no reader: writes stall once the buffer is full.
        const HANDLE server = CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                                               PIPE_UNLIMITED_INSTANCES, 64, 64, 0, nullptr);
        if (server == INVALID_HANDLE_VALUE)
            return nullptr;
        {
            std::lock_guard lock(m_Mutex);
            m_Servers.push_back(server);
        }
        auto opened = m_Machine.Open(path);
        if (!opened)
            return nullptr;
        return std::make_unique<Handle>(std::move(opened), m_Writes);
    }

    // Writes started on any handle of the bus.
    std::size_t WritesStarted() const { return *m_Writes; }

    // The server end of the n-th open (0 first); null when there is none.
    HANDLE Server(std::size_t n) const
    {
        std::lock_guard lock(m_Mutex);
        return n < m_Servers.size() ? m_Servers[n] : nullptr;
    }

    // Closes every server end: what is still waiting on a client end ends with an error.
    void Disconnect()
    {
        std::lock_guard lock(m_Mutex);
        for (const HANDLE server : m_Servers)
            CloseHandle(server);
        m_Servers.clear();
    }

private:
    // The machine's handle, with the receiver's ids (a pipe has none) and a count of writes.
    class Handle : public IHidHandle {
    public:
        Handle(std::unique_ptr<IHidHandle> machine, std::shared_ptr<std::atomic<std::size_t>> writes)
            : m_Machine(std::move(machine))
            , m_Writes(std::move(writes))
        {
        }
        HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
        {
            ++*m_Writes;
            return m_Machine->Write(report, length);
        }
        HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
        {
            return m_Machine->Read(buffer, capacity, length, timeoutMs);
        }
        bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
        {
            vendorId = UsbVendorId;
            productId = ReceiverProductId;
            return true;
        }
        HidFailure LastFailure() const override { return m_Machine->LastFailure(); }
        void Abort() override { m_Machine->Abort(); }

    private:
        std::unique_ptr<IHidHandle> m_Machine;
        std::shared_ptr<std::atomic<std::size_t>> m_Writes;
    };

    WinHidBus m_Machine;
    std::string m_Path;
    mutable std::mutex m_Mutex;
    std::vector<HANDLE> m_Servers;  // guarded by m_Mutex
    std::shared_ptr<std::atomic<std::size_t>> m_Writes = std::make_shared<std::atomic<std::size_t>>(0);
};
