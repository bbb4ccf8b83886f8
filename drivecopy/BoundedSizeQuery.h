#pragma once
// Asking a drive for its size without being held by it. The question runs on a thread of its
// own and is waited for at most a limit; a drive that has not answered by then counts as size
// 0. While a drive's question still hangs it is not asked again, so a dead drive (a network
// server that is gone, a hung file system daemon) costs each search one wait at most and keeps
// no more than one thread. That thread owns what it uses: it may outlive the caller and this
// object, and ends whenever the drive answers.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CBoundedSizeQuery {
public:
    using Query = std::function<std::uint64_t()>;

    explicit CBoundedSizeQuery(std::chrono::milliseconds limit);

    // What query answers for the drive, or 0 when it has not answered within the limit, when
    // an earlier question to the same drive still hangs, or when no thread can be started.
    std::uint64_t Ask(const std::wstring& drive, Query query) const;

private:
    struct Unanswered;  // the drives whose question has not returned yet

    std::chrono::milliseconds m_Limit;
    std::shared_ptr<Unanswered> m_Unanswered;  // shared with the question threads
};
