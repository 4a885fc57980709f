/*
 * Reports device facts, with a layer of pretended values over the real ones. The setters store
 * into atomics where -1 stands for no override; the matching getters look there first and fall
 * back to a measurement or, for the platform, to what the build was compiled for. Memory is
 * measured once and kept, the network is looked at afresh on each call, and the processor count
 * has no override.
 */
#include "Engine/Platform/DeviceFacts.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__unix__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#define SCOOPS_HAS_IFADDRS 1
#endif

namespace Engine
{

namespace
{

// -1: no override (or not measured yet).
std::atomic<int> s_memoryOverride{-1};
std::atomic<int> s_memoryMeasured{-1};
std::atomic<int> s_networkOverride{-1};
std::atomic<int> s_androidOverride{-1};

int MemoryFromProc()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line))
    {
        std::istringstream fields(line);
        std::string key;
        long long kilobytes = 0;
        // The key is read with its colon, and the figure is in kB: "MemTotal: 2048000 kB" gives
        // 2048000 / 1024 = 2000.
        if (fields >> key >> kilobytes && key == "MemTotal:")
        {
            return static_cast<int>(kilobytes / 1024);
        }
    }
    return 0;
}

} // namespace

int DeviceFacts::MeasureSystemMemoryMegabytes()
{
    const int fromSdl = SDL_GetSystemRAM();
    return fromSdl > 0 ? fromSdl : MemoryFromProc();
}

int DeviceFacts::SystemMemoryMegabytes()
{
    if (const int pretend = s_memoryOverride.load(); pretend >= 0)
    {
        return pretend;
    }
    int measured = s_memoryMeasured.load();
    // A failed measurement is 0, not negative, so it is kept as well and not tried again.
    if (measured < 0)
    {
        measured = MeasureSystemMemoryMegabytes();
        s_memoryMeasured.store(measured);
    }
    return measured;
}

void DeviceFacts::SetSystemMemoryMegabytes(std::optional<int> megabytes)
{
    // A negative figure would be mistaken for the -1 marker, so it counts as no override; 0 is a
    // valid pretence.
    s_memoryOverride.store(megabytes.has_value() && *megabytes >= 0 ? *megabytes : -1);
}

bool DeviceFacts::MeasureNetworkReachable()
{
#ifdef SCOOPS_HAS_IFADDRS
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        return false;
    }
    bool reachable = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !reachable; entry = entry->ifa_next)
    {
        // Interfaces without an address are listed with a null ifa_addr.
        if (entry->ifa_addr == nullptr)
        {
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        const unsigned flags = entry->ifa_flags;
        reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
                    (flags & IFF_LOOPBACK) == 0;
    }
    freeifaddrs(interfaces);
    return reachable;
#else
    return true; // no cheap local look here: let the caller find out when it tries
#endif
}

bool DeviceFacts::IsNetworkReachable()
{
    if (const int pretend = s_networkOverride.load(); pretend >= 0)
    {
        return pretend != 0;
    }
    return MeasureNetworkReachable();
}

void DeviceFacts::SetNetworkReachable(std::optional<bool> reachable)
{
    s_networkOverride.store(reachable.has_value() ? (*reachable ? 1 : 0) : -1);
}

bool DeviceFacts::IsAndroid()
{
    if (const int pretend = s_androidOverride.load(); pretend >= 0)
    {
        return pretend != 0;
    }
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

void DeviceFacts::SetIsAndroid(std::optional<bool> android)
{
    s_androidOverride.store(android.has_value() ? (*android ? 1 : 0) : -1);
}

void DeviceFacts::ClearOverrides()
{
    // s_memoryMeasured is left alone, so memory goes back to the kept reading if there is one.
    s_memoryOverride.store(-1);
    s_networkOverride.store(-1);
    s_androidOverride.store(-1);
}

int DeviceFacts::UsableProcessorCount()
{
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
    {
        return std::max(1, CPU_COUNT(&allowed));
    }
#endif
    // Reached off Linux or when the affinity call fails; hardware_concurrency may return 0 for
    // unknown, which max raises to 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace Engine
