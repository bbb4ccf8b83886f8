// Which listed device an update would use: the one the update's own scan found.
#include "app/DeviceInUse.h"

#include <gtest/gtest.h>

namespace {

// Only the kind and the path are filled in, since a listed receiver is told apart from another by
// its path; the other fields keep their defaults.
UpdateDeviceEntry Receiver(const char* path)
{
    UpdateDeviceEntry entry;
    entry.kind = UpdateDeviceKind::Receiver;
    entry.path = path;
    return entry;
}

// The path stays at its default here: these entries differ from each other by product id alone.
UpdateDeviceEntry DriveCopyModel(std::uint16_t productId)
{
    UpdateDeviceEntry entry;
    entry.kind = UpdateDeviceKind::DriveCopyModel;
    entry.productId = productId;
    return entry;
}

// The path matters only for a scan that found a receiver, so the other results leave it empty.
DeviceScan Found(DeviceScan::Found found, const char* receiverPath = "")
{
    DeviceScan scan;
    scan.found = found;
    scan.receiverPath = receiverPath;
    return scan;
}

struct InUseCase {
    // Becomes part of the test's name, so GoogleTest needs it unique and made of letters, digits
    // and underscores.
    const char* name;
    DeviceScan scan;
    std::vector<UpdateDeviceEntry> devices;
    // Zero-based index into devices; nullopt means no listed device would be used, which is
    // distinct from index 0.
    std::optional<std::size_t> used;
};

class DeviceInUse : public testing::TestWithParam<InUseCase> {};

TEST_P(DeviceInUse, IsTheOneTheScanFound)
{
    EXPECT_EQ(DeviceAnUpdateWouldUse(GetParam().scan, GetParam().devices), GetParam().used);
}

const DeviceScan FoundNothing = Found(DeviceScan::Found::Nothing);
const DeviceScan FoundDriveCopyModel = Found(DeviceScan::Found::DriveCopyModel);
// Its path is listed second in one case and not at all in another, so picking the first receiver,
// index 0, fails both.
const DeviceScan FoundReceiverB = Found(DeviceScan::Found::Receiver, "/dev/hidraw-b");

// With two drive-copy models at indexes 1 and 2, the expected 1 also pins that the first listed
// one is taken. In the last case neither the receiver at another path nor the drive-copy model may
// stand in for the scanned receiver.
INSTANTIATE_TEST_SUITE_P(
    Scans, DeviceInUse,
    testing::Values(InUseCase{.name = "NothingFound",
                              .scan = FoundNothing,
                              .devices = {Receiver("/dev/hidraw-a")},
                              .used = std::nullopt},
                    // The scan found a drive-copy model although a receiver is listed first: the model wins.
                    InUseCase{.name = "DriveCopyModelOverReceiver",
                              .scan = FoundDriveCopyModel,
                              .devices = {Receiver("/dev/hidraw-a"), DriveCopyModel(2), DriveCopyModel(3)},
                              .used = 1},
                    InUseCase{.name = "TheReceiverAtTheScannedPath",
                              .scan = FoundReceiverB,
                              .devices = {Receiver("/dev/hidraw-a"), Receiver("/dev/hidraw-b")},
                              .used = 1},
                    InUseCase{.name = "ScannedReceiverNotListed",
                              .scan = FoundReceiverB,
                              .devices = {Receiver("/dev/hidraw-a"), DriveCopyModel(2)},
                              .used = std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
