// SHA-256 through the system's CNG (bcrypt.dll).
#include "cli/Sha256.h"

#include <windows.h>

#include <bcrypt.h>

namespace {

bool Succeeded(NTSTATUS status)
{
    return status >= 0;
}

}  // namespace

struct CSha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool failed = false;
};

CSha256::CSha256()
    : m_State(std::make_unique<State>())
{
    // The hash object's memory is left to the system (no buffer passed).
    m_State->failed = !Succeeded(BCryptOpenAlgorithmProvider(&m_State->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))
                      || !Succeeded(BCryptCreateHash(m_State->algorithm, &m_State->hash, nullptr, 0, nullptr, 0, 0));
}

CSha256::~CSha256()
{
    if (m_State->hash != nullptr)
        BCryptDestroyHash(m_State->hash);
    if (m_State->algorithm != nullptr)
        BCryptCloseAlgorithmProvider(m_State->algorithm, 0);
}

void CSha256::Update(const std::uint8_t* data, std::size_t length)
{
    // BCryptHashData takes at most 4 GiB at a time.
    while (!m_State->failed && length > 0) {
        const ULONG piece = length > 0x40000000u ? 0x40000000u : static_cast<ULONG>(length);
        m_State->failed = !Succeeded(BCryptHashData(m_State->hash, const_cast<PUCHAR>(data), piece, 0));
        data += piece;
        length -= piece;
    }
}

std::optional<Sha256Digest> CSha256::Finish()
{
    Sha256Digest digest{};
    if (m_State->failed
        || !Succeeded(BCryptFinishHash(m_State->hash, digest.data(), static_cast<ULONG>(digest.size()), 0)))
        return std::nullopt;
    m_State->failed = true;  // a finished hash takes no more data
    return digest;
}
