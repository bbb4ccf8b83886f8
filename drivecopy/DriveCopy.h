#pragma once
// The update of the models that show up as a 104 KiB drive: the user picks a ".dat" file,
// its drive-copy image is staged as "1.dat" in the first staging folder that takes it and
// copied onto the root of the device's drive.
#include "drivecopy/FileCopy.h"
#include "drivecopy/VolumeList.h"

#include "common/UpdateActivity.h"
#include "common/UpdateOutcome.h"
#include "common/UserInterface.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CDriveCopy {
public:
    // stagingFolders: where "1.dat" may be staged, in the order they are tried (the machine's
    // are MachineStagingFolders()); a folder that is not absolute is never used.
    CDriveCopy(IUserInterface& user, const IVolumeList& volumes, std::vector<std::filesystem::path> stagingFolders,
               const IFileCopy& copier);

    // One whole drive copy, from the file choice to the reported result, and how it ended.
    // Meant for a worker thread: it blocks while the user answers. Only one run at a time in
    // the process; a second one meanwhile is refused (reported as AlreadyRunning) and touches
    // nothing.
    UpdateOutcome RunDriveCopy();

    // Told when the staging and the copy begin and when they have ended, before the result is
    // reported. Set before any run.
    void SetUpdateActivity(UpdateActivity activity);

    // The device's drive, or an empty string when none is attached.
    std::wstring FindDeviceDrive() const;

private:
    // Stages the image and copies it onto the device's drive. tried: the last staging folder
    // that was tried, for the message when none took the file.
    UpdateEnding StageAndCopy(const std::vector<std::uint8_t>& image, std::filesystem::path& tried) const;
    // Tells the user how the run ended (with the last staging folder tried); returns the outcome.
    UpdateOutcome ShowResult(UpdateEnding ending, const std::filesystem::path& stagingTried = {}) const;

    IUserInterface& m_User;
    const IVolumeList& m_Volumes;
    std::vector<std::filesystem::path> m_StagingFolders;
    const IFileCopy& m_Copier;
    UpdateActivity m_Activity;
};
