// SHA-256 through libmd (sha2.h).
#include "cli/Sha256.h"

#include <sha2.h>

struct CSha256::State {
    SHA2_CTX context;
};

CSha256::CSha256()
    : m_State(std::make_unique<State>())
{
    SHA256Init(&m_State->context);
}

// Defined here, where State is complete, because the unique_ptr must be able to delete it.
CSha256::~CSha256() = default;

void CSha256::Update(const std::uint8_t* data, std::size_t length)
{
    SHA256Update(&m_State->context, data, length);
}

std::optional<Sha256Digest> CSha256::Finish()
{
    Sha256Digest digest{};
    // This uses up the context, so Finish comes last and once.
    SHA256Final(digest.data(), &m_State->context);
    return digest;
}
