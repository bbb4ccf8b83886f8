#pragma once
// The update of the models that show up as a 104 KiB drive: the user picks a ".dat" file,
// its drive-copy image is staged as "1.dat" in the program's folder and copied onto the
// root of the device's drive.
#include "drivecopy/FileCopy.h"
#include "drivecopy/VolumeList.h"

#include "common/UpdateOutcome.h"
#include "common/UserInterface.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The number of the text the message box shows when a drive copy ends this way.
int DriveCopyResultText(UpdateEnding ending);

class CDriveCopy {
public:
    CDriveCopy(IUserInterface& user, const IVolumeList& volumes, std::filesystem::path programFolder,
               const IFileCopy& copier);

    // One whole drive copy, from the file choice to the result message, and how it ended.
    // Meant for a worker thread: it blocks while the user answers. Only one run at a time in
    // the process; a second one meanwhile is refused with a message and touches nothing.
    UpdateOutcome RunDriveCopy();

    // The device's drive, or an empty string when none is attached.
    std::wstring FindDeviceDrive() const;

private:
    // Stages the image and copies it onto the device's drive.
    UpdateEnding StageAndCopy(const std::vector<std::uint8_t>& image) const;
    // The message box that tells the user how the run ended; returns the outcome.
    UpdateOutcome ShowResult(UpdateEnding ending) const;

    IUserInterface& m_User;
    const IVolumeList& m_Volumes;
    std::filesystem::path m_ProgramFolder;
    const IFileCopy& m_Copier;
};
