// Device facts: tests pretend a device of a given memory size or with no network, and measuring comes back after.
#include "Engine/Fluid/WorkerPool.h"
#include "Engine/Platform/DeviceFacts.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

using Engine::DeviceFacts;

namespace
{

// Checks that a pretended value replaces the measured one in DeviceFacts and that measuring
// returns once it is cleared. Overrides outlive a single test, so the fixture's destructor clears
// them even when an assertion ends the test early. The Linux test pretends nothing: it narrows the
// real CPU affinity and puts it back.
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

#if defined(__linux__)
TEST_F(DeviceFactsTest, AProcessPinnedToOneCoreSeesOneProcessorAndTheFluidTakesOneThread)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    // Core 0 may be outside the allowed set, and pinning to a forbidden core fails, so the first
    // allowed one is looked up.
    int first = 0;
    while (!CPU_ISSET(first, &before))
    {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const int pinned = DeviceFacts::UsableProcessorCount();
    const int threads = Engine::Fluid::WorkerPool::AutomaticThreadCount();
    // Both readings are taken while pinned, and the mask is restored before they are checked. The
    // last check then shows that the count is measured anew, not remembered.
    sched_setaffinity(0, sizeof(before), &before);
    EXPECT_EQ(pinned, 1);
    EXPECT_EQ(threads, 1);
    EXPECT_EQ(DeviceFacts::UsableProcessorCount(), CPU_COUNT(&before));
}
#endif

} // namespace
