#pragma once
// The Windows HID and device-setup declarations. hidsdi.h is a C header without its own
// extern "C".
#include <windows.h>

#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

#include <string>

// Interface paths cross the IHidBus seam as UTF-8; the system takes them as UTF-16.
std::string Utf8FromWide(const std::wstring& wide);
std::wstring WideFromUtf8(const std::string& utf8);
