#include "cli/windows/ConsoleOutput.h"

#include <algorithm>
#include <vector>

namespace {

// Text held before it is written even without a flush, so that a long output is not kept whole.
constexpr std::size_t HeldLimit = 4096;

// The number of bytes a sequence with this lead byte announces; 1 for anything else.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    return 1;
}

bool WriteBytes(HANDLE handle, const char* bytes, std::size_t count)
{
    while (count > 0) {
        DWORD written = 0;
        const DWORD step = static_cast<DWORD>(std::min<std::size_t>(count, 1 << 20));
        if (!WriteFile(handle, bytes, step, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        count -= written;
    }
    return true;
}

bool WriteWide(HANDLE handle, const wchar_t* text, std::size_t count)
{
    while (count > 0) {
        DWORD written = 0;
        const DWORD step = static_cast<DWORD>(std::min<std::size_t>(count, 8192));
        if (!WriteConsoleW(handle, text, step, &written, nullptr) || written == 0)
            return false;
        text += written;
        count -= written;
    }
    return true;
}

}  // namespace

std::size_t WholeCharacterPrefix(const std::string& utf8)
{
    // Only the last three bytes can belong to a sequence that is not complete yet.
    const std::size_t size = utf8.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(utf8[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for its lead
        return SequenceLength(byte) > back ? size - back : size;
    }
    return size;
}

CConsoleOutput::CConsoleOutput(HANDLE handle)
    : m_Handle(handle)
{
    DWORD mode = 0;
    m_IsConsole = handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

CConsoleOutput::~CConsoleOutput()
{
    WriteHeld();
    if (!m_Held.empty() && m_IsConsole) {
        // The text ended inside a character: what there is is shown as it comes.
        const std::wstring rest(1, L'\uFFFD');
        WriteWide(m_Handle, rest.data(), rest.size());
    }
}

CConsoleOutput::int_type CConsoleOutput::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize CConsoleOutput::xsputn(const char* text, std::streamsize count)
{
    m_Held.append(text, static_cast<std::size_t>(count));
    if (m_Held.size() >= HeldLimit && !WriteHeld())
        return 0;
    return count;
}

int CConsoleOutput::sync()
{
    return WriteHeld() ? 0 : -1;
}

bool CConsoleOutput::WriteHeld()
{
    if (m_Handle == nullptr || m_Handle == INVALID_HANDLE_VALUE) {
        m_Held.clear();
        return false;
    }
    if (!m_IsConsole) {
        const bool written = WriteBytes(m_Handle, m_Held.data(), m_Held.size());
        m_Held.clear();
        return written;
    }
    const std::size_t whole = WholeCharacterPrefix(m_Held);
    if (whole == 0)
        return true;
    // Bytes that are no UTF-8 become U+FFFD.
    const int wideCount = MultiByteToWideChar(CP_UTF8, 0, m_Held.data(), static_cast<int>(whole), nullptr, 0);
    std::vector<wchar_t> wide(static_cast<std::size_t>(std::max(wideCount, 0)));
    if (wideCount > 0)
        MultiByteToWideChar(CP_UTF8, 0, m_Held.data(), static_cast<int>(whole), wide.data(), wideCount);
    m_Held.erase(0, whole);
    return WriteWide(m_Handle, wide.data(), wide.size());
}
