// The debug logger's editor data, on the start-up object: the debug-settings asset whose per-channel switches the
// start-up sequence applies. Without an asset the switches are left as they are.
#pragma once

#include "Core/Startup/DebugSettings.h"
#include "Engine/Scene/Component.h"

#include <memory>

namespace VLCore
{

class CoreDebuggingInterface : public Engine::Component
{
public:
    struct Settings
    {
        std::shared_ptr<const DebugSettings> debugSettings;
    };

    CoreDebuggingInterface() = default;
    explicit CoreDebuggingInterface(Settings settings) : m_debugSettings(std::move(settings.debugSettings)) {}

    // None when no asset is set.
    const DebugSettings* GetDebugSettings() const { return m_debugSettings.get(); }

private:
    std::shared_ptr<const DebugSettings> m_debugSettings;
};

} // namespace VLCore
