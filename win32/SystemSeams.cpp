/*
 * Makes the devices once, at construction; each Seams call fetches the volumes and program folder
 * anew.
 */
#include "win32/SystemSeams.h"

#include "drivecopy/StagingFile.h"
#include "drivecopy/VolumeList.h"

CSystemSeams::CSystemSeams()
    : m_Devices(MakeSystemDevices())
{
}

DeviceSeams CSystemSeams::Seams()
{
    return DeviceSeams{*m_Devices.hidBus, *m_Devices.usbDevices, m_Watcher, SystemVolumes(), ProgramFolder()};
}
