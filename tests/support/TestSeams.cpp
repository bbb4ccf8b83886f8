/*
 * Creates the folders behind the emulated drive and program folder, bundles the parts for the
 * application and adds devices when a test asks.
 */
#include "tests/support/TestSeams.h"

#include "device/UsbIds.h"
#include "drivecopy/DeviceDrive.h"

// volumes is declared after drive, so the path is ready here.
TestSeams::TestSeams()
    : volumes({{drive.wstring(), DeviceDriveSize}})
{
    std::filesystem::create_directories(programFolder);
    std::filesystem::create_directories(drive);
}

AppSeams TestSeams::Seams()
{
    return AppSeams{bus, usb, &watcher, volumes, {programFolder}, &fileCopy};
}

std::shared_ptr<EmulatedReceiver> TestSeams::AttachReceiver()
{
    return bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
}

void TestSeams::AttachDriveCopyModel()
{
    usb.SetDevices({{UsbVendorId, DriveCopyProductIds[0]}});
}
