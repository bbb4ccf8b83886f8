/*
 * Creates a uniquely named folder, writes test files into it and deletes the tree with the object;
 * failing to create or write throws, failing to delete is ignored.
 */
#include "tests/support/TempFolder.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

TempFolder::TempFolder()
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base
                               / ("orvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-"
                                  + std::to_string(random()));
        // False means the name already exists, so another is tried; the destructor therefore
        // deletes only a folder made here.
        if (std::filesystem::create_directory(candidate)) {
            m_Path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder()
{
    // The error_code overload reports failure without throwing, which in a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    const auto path = m_Path / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error is seen by the check below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path;
}
