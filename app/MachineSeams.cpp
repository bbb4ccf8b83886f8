/*
 * Owns the machine's devices and the table found for them, and lends them out as one AppSeams.
 * Once a recording or replay is asked for, every public call is answered by CDeviceRecording,
 * which sits on top of the machine's seams.
 */
#include "app/MachineSeams.h"

#include "drivecopy/StagingFile.h"
#include "drivecopy/VolumeList.h"

// The members are initialised in their declared order, and m_TableLocations has to come before
// m_DeviceTable, whose search reads it.
CMachineSeams::CMachineSeams()
    : m_Devices(MakeSystemDevices())
    , m_TableLocations(MachineDeviceTableLocations(ProgramFolder()))
    , m_DeviceTable(FindDeviceTable(m_TableLocations))
{
}

CMachineSeams::CMachineSeams(FromEnvironment)
    : CMachineSeams()
{
    // The delegated constructor has already filled the devices and the table, so MachineOnly() can
    // be used here.
    const DeviceRecordingOptions options = DeviceRecordingFromEnvironment();
    if (!options.record.empty() || !options.replay.empty())
        m_Recording = std::make_unique<CDeviceRecording>(MachineOnly(), options);
}

CMachineSeams::~CMachineSeams() = default;

AppSeams CMachineSeams::MachineOnly()
{
    return AppSeams{*m_Devices.hidBus, *m_Devices.usbDevices,   m_Devices.watcher.get(),
                    SystemVolumes(),   MachineStagingFolders(), nullptr,
                    m_DeviceTable,     m_TableLocations};
}

AppSeams CMachineSeams::Seams()
{
    return m_Recording ? m_Recording->Seams() : MachineOnly();
}

std::wstring CMachineSeams::StartProblem() const
{
    return m_Recording ? m_Recording->Problem() : std::wstring();
}

std::vector<std::wstring> CMachineSeams::StartNotices() const
{
    return m_Recording ? m_Recording->Notices() : std::vector<std::wstring>();
}

std::vector<std::wstring> CMachineSeams::Finish()
{
    return m_Recording ? m_Recording->Finish({{"frontEnd", "window"}}) : std::vector<std::wstring>();
}
