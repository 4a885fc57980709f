// Device facts: tests pretend a device of a given memory size or with no network, and measuring comes back after.
#include "Engine/Platform/DeviceFacts.h"

#include <gtest/gtest.h>

using Engine::DeviceFacts;

namespace
{

class DeviceFactsTest : public ::testing::Test
{
protected:
    ~DeviceFactsTest() override { DeviceFacts::ClearOverrides(); }
};

TEST_F(DeviceFactsTest, MemoryCanBePretendedAndIsMeasuredOtherwise)
{
    for (const int megabytes : {1023, 1024})
    {
        DeviceFacts::SetSystemMemoryMegabytes(megabytes);
        EXPECT_EQ(DeviceFacts::SystemMemoryMegabytes(), megabytes);
    }
    DeviceFacts::SetSystemMemoryMegabytes(std::nullopt);
    EXPECT_GT(DeviceFacts::SystemMemoryMegabytes(), 0);
    EXPECT_EQ(DeviceFacts::SystemMemoryMegabytes(), DeviceFacts::MeasureSystemMemoryMegabytes());
}

TEST_F(DeviceFactsTest, NetworkReachabilityCanBePretendedAndIsMeasuredOtherwise)
{
    DeviceFacts::SetNetworkReachable(false);
    EXPECT_FALSE(DeviceFacts::IsNetworkReachable());
    DeviceFacts::SetNetworkReachable(true);
    EXPECT_TRUE(DeviceFacts::IsNetworkReachable());
    DeviceFacts::ClearOverrides();
    EXPECT_EQ(DeviceFacts::IsNetworkReachable(), DeviceFacts::MeasureNetworkReachable());
}

} // namespace
