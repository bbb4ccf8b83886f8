#include "drivecopy/DriveCopy.h"

#include "common/DatImage.h"
#include "common/WidePath.h"
#include "drivecopy/DeviceDrive.h"
#include "drivecopy/StagingFile.h"

#include <mutex>
#include <optional>
#include <utility>

namespace {

const wchar_t* const StagingFileName = L"1.dat";

// One drive copy at a time in the process, whichever CDriveCopy object runs it.
std::mutex& RunningDriveCopy()
{
    static std::mutex running;
    return running;
}

}  // namespace

CDriveCopy::CDriveCopy(IUserInterface& user, const IVolumeList& volumes,
                       std::vector<std::filesystem::path> stagingFolders, const IFileCopy& copier)
    : m_User(user)
    , m_Volumes(volumes)
    , m_StagingFolders(std::move(stagingFolders))
    , m_Copier(copier)
{
}

UpdateOutcome CDriveCopy::RunDriveCopy()
{
    std::unique_lock running(RunningDriveCopy(), std::try_to_lock);
    if (!running.owns_lock())
        return ShowResult(UpdateEnding::AlreadyRunning);

    // The chooser starts in the current folder.
    const auto chosen = m_User.ChooseImage(UpdateWork::DriveCopy, CurrentFolder());
    if (!chosen)
        return {UpdateEnding::NoFileChosen};

    const ImageFile file = OpenImageFile(*chosen);
    const auto image = file ? ReadDriveImage(file.get()) : std::nullopt;
    if (!image) {
        // A file too short for its drive-copy image ends before its header or its record.
        const UpdateOutcome refused{UpdateEnding::FileRefused,
                                    file ? InspectImage(file.get()).problem : ImageProblem::CannotOpen};
        m_User.ReportOutcome(OutcomeReport::DriveCopy(refused, UpdateStage::ImageChoice));
        return refused;
    }

    std::filesystem::path stagingTried;
    if (m_Activity)
        m_Activity(true);
    const UpdateEnding ending = StageAndCopy(*image, stagingTried);
    if (m_Activity)
        m_Activity(false);
    return ShowResult(ending, stagingTried);
}

void CDriveCopy::SetUpdateActivity(UpdateActivity activity)
{
    m_Activity = std::move(activity);
}

UpdateEnding CDriveCopy::StageAndCopy(const std::vector<std::uint8_t>& image, std::filesystem::path& tried) const
{
    // The staging file stays held (locked) until the copy is done. A folder that cannot take it
    // passes it on to the next; one where another run holds it ends this run, so two runs
    // never stage in two places at once.
    std::optional<CStagingFile> staging;
    for (const std::filesystem::path& folder : m_StagingFolders) {
        // A name without an absolute folder would land in the current folder.
        if (!folder.is_absolute())
            continue;
        tried = folder;
        staging.emplace(folder / StagingFileName);
        const StagingResult result = staging->Write(image);
        if (result == StagingResult::Busy)
            return UpdateEnding::AlreadyRunning;
        if (result == StagingResult::Written)
            break;
        staging.reset();
    }
    if (!staging)
        return UpdateEnding::StagingFailed;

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

UpdateOutcome CDriveCopy::ShowResult(UpdateEnding ending, const std::filesystem::path& stagingTried) const
{
    const UpdateOutcome outcome{ending};
    m_User.ReportOutcome(OutcomeReport::DriveCopy(outcome, UpdateStage::Update, stagingTried));
    return outcome;
}
