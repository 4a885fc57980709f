#include "Core/PopUps/PopUpForceConnection.h"

#include "Core/SaveData/Cantrel.h"
#include "Engine/Scene/Scene.h"

namespace VLCore
{

namespace
{
// The network settings answer for the device; without the core services nothing says it is offline.
bool DeviceIsOffline()
{
    const CoreAccess* core = Cantrel::Core();
    return core != nullptr && core->IsAirplaneMode();
}
} // namespace

void PopUpForceConnection::OnFrame()
{
    m_timer -= GetScene().GetClock().DeltaTime();
    if (m_timer > 0.0f)
    {
        return;
    }
    if (!DeviceIsOffline())
    {
        Close();
    }
    m_timer = CHECK_TIME;
}

} // namespace VLCore
