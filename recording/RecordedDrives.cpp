/*
 * Passes drive-copy calls on to the wrapped drive list and file copier, notes each answer as an
 * event once it has come back, and returns it unchanged. Both classes hold references only, so the
 * wrapped object and the recorder must outlive them.
 */
#include "recording/RecordedDrives.h"

#include "common/WidePath.h"
#include "recording/RecordingFormat.h"

#include <filesystem>

namespace {

// Drive names as UTF-8, the recording's encoding (a wide name is converted without the
// process locale, which knows no characters beyond ASCII).
std::string Utf8Name(const std::wstring& name)
{
    const std::optional<std::filesystem::path> path = PathFromWide(name);
    if (!path)
        return "?";
    // u8string gives char8_t text, which is copied byte for byte into the plain char string that
    // the JSON fields take; the UTF-8 stays as it was.
    const std::u8string text = path->u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

CRecordingVolumeList::CRecordingVolumeList(const IVolumeList& inner, CRecorder& recorder)
    : m_Inner(inner)
    , m_Recorder(recorder)
{
}

std::vector<std::wstring> CRecordingVolumeList::DriveNames() const
{
    std::vector<std::wstring> names = m_Inner.DriveNames();
    nlohmann::json list = nlohmann::json::array();
    for (const std::wstring& name : names)
        list.push_back(Utf8Name(name));
    m_Recorder.NoteEvent(RecordedEventName::Drives, {{"drives", std::move(list)}});
    return names;
}

std::uint64_t CRecordingVolumeList::TotalSize(const std::wstring& drive) const
{
    const std::uint64_t size = m_Inner.TotalSize(drive);
    m_Recorder.NoteEvent(RecordedEventName::DriveSize, {{"drive", Utf8Name(drive)}, {"size", size}});
    return size;
}

CRecordingFileCopy::CRecordingFileCopy(const IFileCopy& inner, CRecorder& recorder)
    : m_Inner(inner)
    , m_Recorder(recorder)
{
}

bool CRecordingFileCopy::CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                                     const std::wstring& name) const
{
    // The copy runs before anything is noted, so the event's time marks its end. A copy that fails
    // is noted too, with result false.
    const bool copied = m_Inner.CopyToDrive(image, drive, name);
    m_Recorder.NoteEvent(
        RecordedEventName::DriveCopy,
        {{"drive", Utf8Name(drive)}, {"file", Utf8Name(name)}, {"length", image.size()}, {"result", copied}});
    return copied;
}
