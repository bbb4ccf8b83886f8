/*
 * Builds the device, the drive copy and the engine on the given seams, and resets the engine's
 * context before any command uses it.
 */
#include "cli/CliCore.h"

CCliCore::CCliCore(const CliSeams& seams, IUserInterface& user)
    : Hid(seams.hidBus, seams.usbDevices, m_Watcher)
    , DriveCopy(user, seams.volumes, seams.programFolder, seams.fileCopy ? *seams.fileCopy : m_FileCopy)
    , Engine(Hid, user, [this] { DriveCopy.RunDriveCopy(); })
{
    Engine.ResetUpdateContext();
}
