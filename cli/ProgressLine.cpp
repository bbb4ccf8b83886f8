/*
 * Formats one progress position as a line of text. The bar form remembers the time and byte count
 * of its first sample and works out the average rate and the time left from there, so one object
 * serves one update; the plain form needs no state.
 */
#include "cli/ProgressLine.h"

#include <cstdio>

namespace {

constexpr int BarWidth = 30;

std::string KiB(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1024.0);
    return text;
}

std::string MinutesSeconds(std::uint64_t seconds)
{
    // The seconds are padded to two digits: 125 gives "2:05".
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

}  // namespace

std::string CProgressLine::Bar(const ProgressPosition& sample, std::chrono::steady_clock::time_point now,
                               const std::string& timeLeftWord)
{
    if (!m_Started) {
        m_Started = true;
        m_StartTime = now;
        m_StartBytes = sample.sentBytes;
    }
    // Integer division rounds down, so 50 percent fills 15 of 30 cells and 99 percent fills 29;
    // the bar is full only at 100. The percentage must not exceed 100, or the count of dashes
    // would go negative.
    const int filled = static_cast<int>(sample.percent) * BarWidth / 100;
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#')
                       + std::string(static_cast<std::size_t>(BarWidth - filled), '-') + "] ";
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3u%%", sample.percent);
    line += percent;
    if (sample.totalBytes != 0)
        line += "  " + KiB(sample.sentBytes) + "/" + KiB(sample.totalBytes) + " KiB";

    // The rate needs a little time and a few bytes behind it before it means anything.
    const double seconds = std::chrono::duration<double>(now - m_StartTime).count();
    // Unsigned, so within one object sentBytes must not fall below the first sample's count.
    const std::uint64_t moved = sample.sentBytes - m_StartBytes;
    // Both conditions also keep the divisions below away from zero.
    if (seconds >= 0.2 && moved > 0) {
        const double rate = static_cast<double>(moved) / seconds;
        line += "  " + KiB(static_cast<std::uint64_t>(rate)) + " KiB/s";
        if (sample.totalBytes > sample.sentBytes) {
            // Adding 0.5 rounds to the nearest second: 102400 bytes left at 38400 bytes per second
            // is 2.67 seconds, shown as "0:03".
            const auto left =
                static_cast<std::uint64_t>(static_cast<double>(sample.totalBytes - sample.sentBytes) / rate + 0.5);
            line += "  " + MinutesSeconds(left) + " " + timeLeftWord;
        }
    }
    return line;
}

std::string CProgressLine::Plain(const ProgressPosition& sample)
{
    return std::to_string(sample.percent) + "%";
}
