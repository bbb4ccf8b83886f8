// The Windows device instance id parser and the hexadecimal id reader.
#include "device/InstanceId.h"

#include <gtest/gtest.h>

namespace {

// One instance id and what the parser should make of it. The test runs each row through
// ParseUsbInstanceId and compares the ids only where parsed is true; the zeros in refused rows are
// fillers.
struct InstanceIdCase {
    const char* name;
    const wchar_t* instanceId;
    bool parsed;
    std::uint16_t vendorId;
    std::uint16_t productId;
};

// Both tags are needed, in either order, each with at least one hexadecimal digit directly after
// it. At most four digits are read, so VID_12345 gives 0x1234, while VID_1 gives 0x0001. When a
// tag occurs twice, the first one wins.
const InstanceIdCase InstanceIdCases[] = {
    {"Usual", L"USB\\VID_12AB&PID_00CD\\5&2A3B&0&1", true, 0x12AB, 0x00CD},
    {"LowerCaseDigits", L"USB\\VID_12ab&PID_cd01\\1", true, 0x12AB, 0xCD01},
    {"FourDigitsAtMost", L"USB\\VID_12345&PID_67890", true, 0x1234, 0x6789},
    {"FewerDigits", L"USB\\VID_1&PID_2F", true, 0x0001, 0x002F},
    {"ProductBeforeVendor", L"PID_0002 VID_0003", true, 0x0003, 0x0002},
    {"FirstOccurrenceCounts", L"VID_0001&PID_0002&VID_0009&PID_0008", true, 0x0001, 0x0002},
    {"VendorWithoutProduct", L"USB\\VID_12AB&REV_0100", false, 0, 0},
    {"ProductWithoutVendor", L"USB\\PID_12AB", false, 0, 0},
    {"CaseSensitiveTags", L"USB\\vid_12AB&pid_00CD", false, 0, 0},
    {"NoDigitsAfterVendor", L"USB\\VID_&PID_00CD", false, 0, 0},
    {"NoDigitsAfterProduct", L"USB\\VID_12AB&PID_XYZ", false, 0, 0},
    {"TagsAtTheEnd", L"USB\\VID_12AB&PID_", false, 0, 0},
    {"Empty", L"", false, 0, 0},
};

class InstanceIdTest : public testing::TestWithParam<InstanceIdCase> {};

TEST_P(InstanceIdTest, Parses)
{
    const InstanceIdCase& c = GetParam();
    // No row expects 0xEEEE, so a refused id that still wrote one of the two values would show.
    UsbDeviceIds ids{0xEEEE, 0xEEEE};
    ASSERT_EQ(ParseUsbInstanceId(c.instanceId, ids), c.parsed);
    if (c.parsed) {
        EXPECT_EQ(ids.vendorId, c.vendorId);
        EXPECT_EQ(ids.productId, c.productId);
    } else {
        EXPECT_EQ(ids.vendorId, 0xEEEE) << "a skipped device leaves the ids alone";
        EXPECT_EQ(ids.productId, 0xEEEE);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InstanceIdTest, testing::ValuesIn(InstanceIdCases),
                         [](const auto& info) { return info.param.name; });

TEST(ParseHexId, ReadsSysfsText)
{
    std::uint16_t value = 0;
    EXPECT_TRUE(ParseHexId(std::string_view("045e"), value));
    EXPECT_EQ(value, 0x045E);
    // The line end that sysfs puts after the digits is accepted, whereas a blank before them or an
    // empty text is refused.
    EXPECT_TRUE(ParseHexId(std::string_view("FFFF\n"), value));
    EXPECT_EQ(value, 0xFFFF);
    EXPECT_FALSE(ParseHexId(std::string_view(" 12"), value)) << "no blanks before the digits";
    EXPECT_FALSE(ParseHexId(std::string_view(""), value));
}

}  // namespace
