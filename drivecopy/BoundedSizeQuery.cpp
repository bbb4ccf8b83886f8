#include "drivecopy/BoundedSizeQuery.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

// A mutex and a condition variable, not a future: what runs on Windows waits this way only.
struct CBoundedSizeQuery::Unanswered {
    std::mutex mutex;
    std::set<std::wstring> drives;
};

namespace {

struct Answer {
    std::mutex mutex;
    std::condition_variable given;
    std::optional<std::uint64_t> size;  // guarded by mutex
};

}  // namespace

CBoundedSizeQuery::CBoundedSizeQuery(std::chrono::milliseconds limit)
    : m_Limit(limit)
    , m_Unanswered(std::make_shared<Unanswered>())
{
}

std::uint64_t CBoundedSizeQuery::Ask(const std::wstring& drive, Query query) const
{
    {
        std::lock_guard lock(m_Unanswered->mutex);
        if (!m_Unanswered->drives.insert(drive).second)
            return 0;  // an earlier question to it still hangs
    }
    const auto answered = [unanswered = m_Unanswered, drive] {
        std::lock_guard lock(unanswered->mutex);
        unanswered->drives.erase(drive);
    };

    auto answer = std::make_shared<Answer>();
    try {
        std::thread([query = std::move(query), answered, answer] {
            const std::uint64_t size = query();
            answered();
            {
                std::lock_guard lock(answer->mutex);
                answer->size = size;
            }
            answer->given.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        answered();  // no thread to ask on: the drive cannot be asked now
        return 0;
    }

    std::unique_lock lock(answer->mutex);
    if (!answer->given.wait_for(lock, m_Limit, [&] { return answer->size.has_value(); }))
        return 0;
    return *answer->size;
}
