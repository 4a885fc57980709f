// Local notifications, the kind a phone shows while the game is closed. The game schedules none, so every
// operation here does nothing; the service exists so that the start-up sequence and the facade keep their shape.
#pragma once

#include <cstdint>
#include <string_view>

namespace VLCore
{

class LocalPushNotification
{
public:
    void Initialise() {}
    void OnPause(bool /*paused*/) {}
    void CreateNotification(std::int64_t /*inMilliseconds*/, std::string_view /*title*/,
                            std::string_view /*messageBody*/, std::string_view /*cancelKey*/)
    {
    }
};

} // namespace VLCore
