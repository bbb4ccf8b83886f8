#include "drivecopy/DriveCopy.h"

#include "common/DatImage.h"
#include "common/Texts.h"
#include "common/WidePath.h"
#include "drivecopy/DeviceDrive.h"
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

}  // namespace

int DriveCopyResultText(UpdateEnding ending)
{
    switch (ending) {
    case UpdateEnding::Succeeded:
        return TextUpdateSucceeded;
    case UpdateEnding::AlreadyRunning:
        return TextUpdateAlreadyRunning;
    case UpdateEnding::StagingFailed:
        return TextStagingFileError;
    case UpdateEnding::NoDeviceDrive:
        return TextNoUpdateDrive;
    default:
        return TextDriveCopyFailed;
    }
}

CDriveCopy::CDriveCopy(IUserInterface& user, const IVolumeList& volumes, std::filesystem::path programFolder,
                       const IFileCopy& copier)
    : m_User(user)
    , m_Volumes(volumes)
    , m_ProgramFolder(std::move(programFolder))
    , m_Copier(copier)
{
}

UpdateOutcome CDriveCopy::RunDriveCopy()
{
    std::unique_lock running(RunningDriveCopy(), std::try_to_lock);
    if (!running.owns_lock())
        return ShowResult(UpdateEnding::AlreadyRunning);

    const auto chosen = m_User.ChooseFile(ImageFileFilterText(), ImageFilePattern, CurrentFolder());
    if (!chosen)
        return {UpdateEnding::NoFileChosen};

    const ImageFile file = OpenImageFile(*chosen);
    const auto image = file ? ReadDriveImage(file.get()) : std::nullopt;
    if (!image) {
        m_User.ShowPrompt(LoadText(TextOpenFileError), PromptFormOkOnly);
        // A file too short for its drive-copy image ends before its header or its record.
        return {UpdateEnding::FileRefused, file ? InspectImage(file.get()).problem : ImageProblem::CannotOpen};
    }

    return ShowResult(StageAndCopy(*image));
}

UpdateEnding CDriveCopy::StageAndCopy(const std::vector<std::uint8_t>& image) const
{
    // Without a known program folder the name alone would land in the current folder.
    if (m_ProgramFolder.empty())
        return UpdateEnding::StagingFailed;
    CStagingFile staging(m_ProgramFolder / StagingFileName);
    switch (staging.Write(image)) {
    case StagingResult::Busy:
        return UpdateEnding::AlreadyRunning;
    case StagingResult::Failed:
        return UpdateEnding::StagingFailed;
    case StagingResult::Written:
        break;
    }

    const std::wstring drive = FindDeviceDrive();
    if (drive.empty())
        return UpdateEnding::NoDeviceDrive;

    // The staged bytes land in the drive's root folder under the staging file's own name.
    // The copier removes a cut-short or altered image itself: only it knows whether the file
    // there is one it wrote.
    return m_Copier.CopyToDrive(image, drive, StagingFileName) ? UpdateEnding::Succeeded : UpdateEnding::CopyFailed;
}

std::wstring CDriveCopy::FindDeviceDrive() const
{
    return ::FindDeviceDrive(m_Volumes);
}

UpdateOutcome CDriveCopy::ShowResult(UpdateEnding ending) const
{
    m_User.ShowMessageBox(LoadText(DriveCopyResultText(ending)), LoadText(TextAppName));
    return {ending};
}
