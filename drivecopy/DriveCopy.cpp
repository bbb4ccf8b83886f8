#include "drivecopy/DriveCopy.h"

#include "common/WidePath.h"
#include "drivecopy/DeviceDrive.h"
#include "drivecopy/DriveImage.h"
#include "drivecopy/StagingFile.h"

#include <mutex>

namespace {

const wchar_t* const StagingFileName = L"1.dat";

// One drive copy at a time in the process, whichever CDriveCopy object runs it.
std::mutex& RunningDriveCopy()
{
    static std::mutex running;
    return running;
}

const IFileCopy& MachineFileCopy()
{
    static const FlushedFileCopy copier;
    return copier;
}

}  // namespace

CDriveCopy::CDriveCopy(IUserInterface& user)
    : CDriveCopy(user, SystemVolumes(), ProgramFolder(), MachineFileCopy())
{
}

CDriveCopy::CDriveCopy(IUserInterface& user, const IVolumeList& volumes, std::filesystem::path programFolder,
                       const IFileCopy& copier)
    : m_User(user)
    , m_Volumes(volumes)
    , m_ProgramFolder(std::move(programFolder))
    , m_Copier(copier)
{
}

void CDriveCopy::RunDriveCopy()
{
    std::unique_lock running(RunningDriveCopy(), std::try_to_lock);
    if (!running.owns_lock()) {
        ShowResult(TextUpdateAlreadyRunning);
        return;
    }

    const auto chosen = m_User.ChooseFile(LoadText(TextFileType) + L"(*.dat)", L"*.dat", CurrentFolder());
    if (!chosen)
        return;

    const auto imagePath = PathFromWide(*chosen);
    const auto image = imagePath ? ReadDriveImage(*imagePath) : std::nullopt;
    if (!image) {
        m_User.ShowPrompt(LoadText(TextOpenFileError), PromptFormOkOnly);
        return;
    }

    ShowResult(StageAndCopy(*image));
}

TextId CDriveCopy::StageAndCopy(const std::vector<std::uint8_t>& image) const
{
    // Without a known program folder the name alone would land in the current folder.
    if (m_ProgramFolder.empty())
        return TextStagingFileError;
    CStagingFile staging(m_ProgramFolder / StagingFileName);
    switch (staging.Write(image)) {
    case StagingResult::Busy:
        return TextUpdateAlreadyRunning;
    case StagingResult::Failed:
        return TextStagingFileError;
    case StagingResult::Written:
        break;
    }

    const std::wstring drive = FindDeviceDrive();
    if (drive.empty())
        return TextNoUpdateDrive;

    // The staged bytes land in the drive's root folder under the staging file's own name.
    // The copier removes a cut-short or altered image itself: only it knows whether the file
    // there is one it wrote.
    return m_Copier.CopyToDrive(image, drive, StagingFileName) ? TextUpdateSucceeded : TextDriveCopyFailed;
}

std::wstring CDriveCopy::FindDeviceDrive() const
{
    return ::FindDeviceDrive(m_Volumes);
}

void CDriveCopy::ShowResult(TextId text) const
{
    m_User.ShowMessageBox(LoadText(text), LoadText(TextAppName));
}
