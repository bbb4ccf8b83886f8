#include "drivecopy/DriveCopy.h"

#include "drivecopy/DeviceDrive.h"
#include "drivecopy/DriveImage.h"
#include "drivecopy/StagingFile.h"
#include "common/WidePath.h"

#include <mutex>
#include <system_error>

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

} // namespace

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

    // The copy lands in the drive's root folder under the staging file's own name.
    auto root = PathFromWide(drive);
    if (!root)
        return TextDriveCopyFailed;
    // A drive name such as "E:" alone names the drive's current folder: the root is meant.
    if (root->has_root_name() && !root->has_root_directory())
        *root += std::filesystem::path::preferred_separator;
    const std::filesystem::path destination = *root / StagingFileName;
    if (m_Copier.CopyFlushed(staging.Path(), destination) && SameFileContents(staging.Path(), destination))
        return TextUpdateSucceeded;

    // A cut-short or altered image must not stay on the device as if it were the update.
    std::error_code ignored;
    std::filesystem::remove(destination, ignored);
    return TextDriveCopyFailed;
}

std::wstring CDriveCopy::FindDeviceDrive() const
{
    return ::FindDeviceDrive(m_Volumes);
}

void CDriveCopy::ShowResult(TextId text) const
{
    m_User.ShowMessageBox(LoadText(text), LoadText(TextAppName));
}
