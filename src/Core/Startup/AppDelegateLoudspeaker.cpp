/*
 * Filters native messages by readiness and text, and turns the one it knows into an event.
 */
#include "Core/Startup/AppDelegateLoudspeaker.h"

#include "Engine/Scene/Scene.h"

namespace VLCore
{

void AppDelegateLoudspeaker::ReceiveMessage(std::string_view message)
{
    if (!m_readyForMessages)
    {
        return;
    }
    // The whole text must match, including case; any other message ends here without effect.
    if (message == MEMORY_WARNING_MESSAGE)
    {
        OnMemoryWarning.Send();
    }
}

void AppDelegateLoudspeaker::Broadcast(Engine::Scene& scene, std::string_view message)
{
    for (AppDelegateLoudspeaker* relay : scene.FindComponents<AppDelegateLoudspeaker>(true))
    {
        relay->ReceiveMessage(message);
    }
}

} // namespace VLCore
