#include "cli/UpdateQuestions.h"

#include "app/VersionText.h"
#include "cli/ReceiverVersion.h"
#include "common/Texts.h"

namespace {

// The version a record states, times 100: the whole word for a release, the low half for a
// beta (as the confirmation shows them).
std::uint32_t ImageHundredths(const FirmwareInfo& record)
{
    return BetaNumber(record.Version) == 0 ? record.Version : record.Version & 0xFFFFu;
}

}  // namespace

std::wstring UpdateQuestion(const FirmwareInfo& record, const std::optional<std::uint32_t>& versionWord)
{
    const std::wstring image = RecordVersionText(record);
    if (!versionWord)
        return LoadText(TextConfirmNoVersionAnswer, {image});
    const std::optional<std::uint32_t> running = ReceiverHundredths(*versionWord);
    if (!running)
        return LoadText(TextConfirmNoVersion, {image});
    const std::wstring now = StatusVersionText(*versionWord);
    const std::uint32_t offered = ImageHundredths(record);
    if (offered < *running)
        return LoadText(TextConfirmDowngrade, {now, image});
    // A beta of the same number is another build: no "again" for it.
    if (offered == *running && BetaNumber(record.Version) == 0)
        return LoadText(TextConfirmReinstall, {now, image});
    return LoadText(TextConfirmUpdateFrom, {now, image});
}

std::wstring DriveCopyQuestion(const std::wstring& file, std::size_t imageBytes, const std::wstring& drive)
{
    return LoadText(TextConfirmDriveCopy, {file, std::to_wstring(imageBytes), drive});
}
