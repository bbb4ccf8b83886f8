#pragma once
// The text of one progress position: on a terminal a bar redrawn in place with percent,
// bytes, rate and time left; elsewhere a plain percentage line.
#include <chrono>
#include <cstdint>
#include <string>

struct ProgressSample {
    unsigned percent = 0;  // 0 to 100
    std::uint64_t sentBytes = 0;  // no more than totalBytes
    std::uint64_t totalBytes = 0;  // 0 when unknown
};

class CProgressLine {
public:
    // The bar's text, without the carriage return that puts it back at the line's start.
    // The rate is measured from the first sample on; timeLeftWord is the localized "left".
    std::string Bar(const ProgressSample& sample, std::chrono::steady_clock::time_point now,
                    const std::string& timeLeftWord);
    static std::string Plain(const ProgressSample& sample);

private:
    bool m_Started = false;
    std::chrono::steady_clock::time_point m_StartTime;
    std::uint64_t m_StartBytes = 0;
};
