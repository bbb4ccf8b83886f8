#include "cli/JsonLinesLog.h"

bool CJsonLinesLog::Open(const std::filesystem::path& file)
{
    m_Path = file;
    // Binary: a line ends in "\n" on every system, as JSON Lines want it.
    m_File.open(file, std::ios::out | std::ios::app | std::ios::binary);
    return m_File.is_open();
}

bool CJsonLinesLog::Append(const std::string& line)
{
    if (!m_File)
        return false;
    m_File << line << '\n' << std::flush;
    return static_cast<bool>(m_File);
}
