// The network state as the framework asks for it: whether the device is offline (no network interface up besides
// loopback: Engine::DeviceFacts), and the check made before a play that needs a connection, which in this game
// always lets the player play.
#pragma once

#include "Engine/Scene/Object.h"

#include <functional>

namespace VLCore
{

class CoreUIInterface;

class NetworkSettingsManager
{
public:
    // The delegate holds the force-connection pop-up, which this game never needs to show.
    explicit NetworkSettingsManager(CoreUIInterface* coreUIInterface);

    bool IsInternetReachable() const;
    bool IsAirplaneMode() const { return !IsInternetReachable(); }
    // Nothing in the game needs a connection: true, and the callback is not kept.
    bool CheckForConnectionToPlay(const std::function<void()>& closedCallback);

    CoreUIInterface* GetDelegate() const { return m_delegate.Get(); }

private:
    Engine::Ref<CoreUIInterface> m_delegate;
};

} // namespace VLCore
