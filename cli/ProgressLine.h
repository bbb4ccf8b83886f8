#pragma once
// The text of one progress position: on a terminal a bar redrawn in place with percent,
// bytes, rate and time left; elsewhere a plain percentage line.
#include "app/FrontEnd.h"

#include <chrono>
#include <cstdint>
#include <string>

class CProgressLine {
public:
    // The bar's text, without the carriage return that puts it back at the line's start.
    // The rate is measured from the first sample on; timeLeftWord is the localized "left".
    std::string Bar(const ProgressPosition& sample, std::chrono::steady_clock::time_point now,
                    const std::string& timeLeftWord);
    static std::string Plain(const ProgressPosition& sample);

private:
    bool m_Started = false;
    std::chrono::steady_clock::time_point m_StartTime;
    std::uint64_t m_StartBytes = 0;
};
