#pragma once
// A C stream that closes itself, and opening one by a path in the system's own form.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens path with a C mode ("rb", "wb"). The name is handed over whole in the system's own
// form: UTF-16 on Windows (the C runtime's wide open), so any folder name works, and no
// ANSI code page or fixed-size buffer stands in the way.
inline UniqueFile OpenFile(const std::filesystem::path& path, const char* mode)
{
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return UniqueFile(_wfopen(path.c_str(), wideMode.c_str()));
#else
    return UniqueFile(std::fopen(path.c_str(), mode));
#endif
}
