// The relay of the operating system's application-delegate messages (on a phone: the low-memory warning, and the
// like) to the framework. The platform glue hands each native message to ReceiveMessage, or to every relay of a
// scene with Broadcast; a relay passes messages on only once it has been told it is ready for them. The desktop
// sends none of these messages.
#pragma once

#include "Core/Events/MulticastEvent.h"
#include "Core/Singletons/BaseBehaviour.h"

#include <string_view>

namespace Engine
{
class Scene;
}

namespace VLCore
{

class AppDelegateLoudspeaker : public BaseBehaviour
{
public:
    // The native message of a low-memory warning.
    static constexpr const char* MEMORY_WARNING_MESSAGE = "applicationDidReceiveMemoryWarning";

    void SetReadyForMessages(bool ready = true) { m_readyForMessages = ready; }
    bool IsReadyForMessages() const { return m_readyForMessages; }

    // A message this relay does not know, or one before it is ready, is dropped.
    void ReceiveMessage(std::string_view message);
    // Every relay of the scene receives the message.
    static void Broadcast(Engine::Scene& scene, std::string_view message);

    // Sent on a low-memory warning.
    MulticastEvent<> OnMemoryWarning;

private:
    bool m_readyForMessages = false;
};

} // namespace VLCore
