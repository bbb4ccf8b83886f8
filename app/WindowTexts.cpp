/*
 * Appends the suffix L" V1.0", its blank included, to the name it is given.
 */
#include "app/WindowTexts.h"

std::wstring MainWindowTitle(const std::wstring& appName)
{
    return appName + L" V1.0";
}
