/*
 * Passes reachability queries straight to the engine on every call, so no network state is held
 * here that could go stale.
 */
#include "Core/Startup/NetworkSettingsManager.h"

#include "Core/PopUps/CoreUIInterface.h"
#include "Engine/Platform/DeviceFacts.h"

namespace VLCore
{

NetworkSettingsManager::NetworkSettingsManager(CoreUIInterface* coreUIInterface) : m_delegate(coreUIInterface) {}

bool NetworkSettingsManager::IsInternetReachable() const
{
    return Engine::DeviceFacts::IsNetworkReachable();
}

// The callback is never invoked, so callers must continue from the result.
bool NetworkSettingsManager::CheckForConnectionToPlay(const std::function<void()>& /*closedCallback*/)
{
    return true;
}

} // namespace VLCore
