#pragma once
// Texts both windows show the same way.
#include <string>

// The main window's title: the application's name (text 23) followed by one blank and "V1.0".
std::wstring MainWindowTitle(const std::wstring& appName);
