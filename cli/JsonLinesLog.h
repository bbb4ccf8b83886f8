#pragma once
// --log FILE: the run's JSON lines appended to a file that outlives the run. Each line is
// flushed to the system as it is written, so a crash loses nothing already done; an earlier
// run's lines stay where they are.
#include <filesystem>
#include <fstream>
#include <string>

class CJsonLinesLog {
public:
    // Opens the file for appending (made when it is not there); false when it cannot be.
    bool Open(const std::filesystem::path& file);
    bool IsOpen() const { return m_File.is_open(); }
    // Appends one line; false when it could not be written whole (the log then stays failed).
    bool Append(const std::string& line);
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
    std::ofstream m_File;
};
