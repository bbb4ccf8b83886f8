#pragma once
// The device table in the user's language: why a table file is refused (file, line and
// problem), and where the table in force came from.
#include "devicetable/DeviceTableFile.h"

#include <string>

// "The device table FILE, line N: PROBLEM" (no line when the problem is the whole file's).
std::wstring DeviceTableErrorText(const DeviceTableError& error);

// Where the table came from, with its file: "the user's file, /home/…/devices.conf".
std::wstring DeviceTableSourceText(const DeviceTable& table);
