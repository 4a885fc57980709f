// Facts about the device that the framework asks for: how much memory it has (haptics count as supported from
// 1024 MB up) and whether a network is there for an offline check. Tests set either fact to pretend another device;
// otherwise they are measured: memory from SDL (or /proc/meminfo), the network from the interfaces that are up. It
// also says how many processors the program may use.
#pragma once

#include <optional>

namespace Engine
{

class DeviceFacts
{
public:
    // System memory in megabytes (MiB): the override when set, otherwise measured once and kept.
    static int SystemMemoryMegabytes();
    static void SetSystemMemoryMegabytes(std::optional<int> megabytes);

    // Whether a network interface other than loopback is up and has an address. A cheap local look that opens no
    // connection and never waits: true does not promise that a given server answers, false means surely offline.
    static bool IsNetworkReachable();
    static void SetNetworkReachable(std::optional<bool> reachable);

    // The processors this process may run on: the affinity mask where the system has one (a run pinned to one core
    // with taskset sees 1), otherwise the hardware's count; at least 1.
    static int UsableProcessorCount();

    // Whether the program runs on an Android phone (fixed when it is built; tests set it to pretend one).
    static bool IsAndroid();
    static void SetIsAndroid(std::optional<bool> android);

    // Every fact measured again from now on.
    static void ClearOverrides();

    // The measurements themselves, ignoring any override. Memory is 0 when it cannot be found out.
    static int MeasureSystemMemoryMegabytes();
    static bool MeasureNetworkReachable();
};

} // namespace Engine
