#pragma once
// The HID bus and the USB device list with every call noted in a recording: decorators that
// sit between the program and the machine's (or any) implementations and change nothing of
// what passes through them. Each open handle gets a number for the recording.
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"
#include "recording/Recorder.h"

#include <atomic>

class CRecordingHidBus : public IHidBus {
public:
    CRecordingHidBus(IHidBus& inner, CRecorder& recorder);

    std::vector<std::string> EnumerateInterfaces() override;
    std::vector<ListedHidInterface> ListInterfaces() override;
    std::unique_ptr<IHidHandle> Open(const std::string& path) override;
    HidFailure LastOpenFailure() const override;

private:
    IHidBus& m_Inner;
    CRecorder& m_Recorder;
    std::atomic<std::uint32_t> m_Handles{0};
};

class CRecordingUsbDeviceList : public IUsbDeviceList {
public:
    CRecordingUsbDeviceList(IUsbDeviceList& inner, CRecorder& recorder);

    std::vector<UsbDeviceIds> PresentDevices() override;

private:
    IUsbDeviceList& m_Inner;
    CRecorder& m_Recorder;
};
