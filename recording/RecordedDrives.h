#pragma once
// The drive copy's seams with what they find noted in a recording: the drives searched, their
// sizes, and where the copy went and how it ended. The image's bytes are not recorded.
#include "drivecopy/FileCopy.h"
#include "drivecopy/VolumeList.h"
#include "recording/Recorder.h"

class CRecordingVolumeList : public IVolumeList {
public:
    CRecordingVolumeList(const IVolumeList& inner, CRecorder& recorder);
    std::vector<std::wstring> DriveNames() const override;
    std::uint64_t TotalSize(const std::wstring& drive) const override;

private:
    const IVolumeList& m_Inner;
    CRecorder& m_Recorder;
};

class CRecordingFileCopy : public IFileCopy {
public:
    CRecordingFileCopy(const IFileCopy& inner, CRecorder& recorder);
    bool CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                     const std::wstring& name) const override;

private:
    const IFileCopy& m_Inner;
    CRecorder& m_Recorder;
};
