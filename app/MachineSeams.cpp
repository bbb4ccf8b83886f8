#include "app/MachineSeams.h"

#include "drivecopy/StagingFile.h"
#include "drivecopy/VolumeList.h"

CMachineSeams::CMachineSeams()
    : m_Devices(MakeSystemDevices())
    , m_TableLocations(MachineDeviceTableLocations(ProgramFolder()))
    , m_DeviceTable(FindDeviceTable(m_TableLocations))
{
}

AppSeams CMachineSeams::Seams()
{
    return AppSeams{*m_Devices.hidBus, *m_Devices.usbDevices, m_Devices.watcher.get(), SystemVolumes(), ProgramFolder(),
                    nullptr,           m_DeviceTable,         m_TableLocations};
}
