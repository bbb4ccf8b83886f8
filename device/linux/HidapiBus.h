#pragma once
// The HID bus on hidapi's hidraw backend: the production IHidBus.
#include "device/HidBus.h"

class HidapiBus : public IHidBus {
public:
    HidapiBus();
    std::vector<std::string> EnumerateInterfaces() override;
    std::vector<ListedHidInterface> ListInterfaces() override;
    std::unique_ptr<IHidHandle> Open(const std::string& path) override;
    HidFailure LastOpenFailure() const override;

private:
    bool m_Ready = false;  // hid_init succeeded
};
