#pragma once
// SHA-256, so that a shop can tell which file went onto which device. The digest is computed
// by a library of the system, never by code of our own: on Linux libmd (Debian's message-digest
// library, which dpkg itself depends on; cli/linux), on Windows the system's CNG (BCrypt;
// cli/windows).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

using Sha256Digest = std::array<std::uint8_t, 32>;

class CSha256 {
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    void Update(const std::uint8_t* data, std::size_t length);
    // The digest of everything given so far; nothing when the system's hash failed. The object
    // is used up by it.
    std::optional<Sha256Digest> Finish();

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// Lowercase hexadecimal, as sha256sum prints it.
std::string HexDigest(const Sha256Digest& digest);

// The SHA-256 of the whole file at path (a regular file), in hexadecimal; nothing when it
// cannot be read to its end.
std::optional<std::string> FileSha256(const std::wstring& path);
