#include "app/MachineSeams.h"

#include "drivecopy/StagingFile.h"
#include "drivecopy/VolumeList.h"

CMachineSeams::CMachineSeams()
    : m_Devices(MakeSystemDevices())
{
}

AppSeams CMachineSeams::Seams()
{
    return AppSeams{*m_Devices.hidBus, *m_Devices.usbDevices, m_Devices.watcher.get(), SystemVolumes(),
                    ProgramFolder()};
}
