// An invisible UI element that turns pointer presses on its own rectangle into one class-wide event, for screens
// that only need to know that the player touched the screen (the start screen starts the game on it).
//
// A press whose element is hidden by a screen transition never hears its release. With m_workInScreenTransition
// set, the area delivers that lost release itself, once: on the first frame pointer 0 goes up while a press is
// still open.
#pragma once

#include "Core/Events/MulticastEvent.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/PointerReceiver.h"

#include <cstdint>

class TouchArea : public Engine::UI::Graphic, public Engine::UI::PointerReceiver
{
public:
    enum class PressType : std::int32_t
    {
        DOWN = 0,
        UP = 1,
    };
    using InputEvent = VLCore::MulticastEvent<PressType>;

    // Editor data.
    struct Settings
    {
        bool workInScreenTransition = false;
    };

    // Every touch area's presses; the start screen subscribes while it exists.
    static inline InputEvent Input;

    TouchArea() = default;
    explicit TouchArea(const Settings& settings) : m_workInScreenTransition(settings.workInScreenTransition) {}

    static void SendInputEvent(PressType press) { Input.Send(press); }
    // A press that began on a touch area has not been released yet.
    static bool IsPressed() { return s_pressed; }
    // Forgets an open press (a fresh game state in tests).
    static void ResetPressed() { s_pressed = false; }

    bool WorksInScreenTransition() const { return m_workInScreenTransition; }

    void OnPointerDown(const Engine::UI::PointerEventData& data) override;
    void OnPointerUp(const Engine::UI::PointerEventData& data) override;
    void OnFrame() override;

    // Draws nothing: the area is only a target for presses.
    void BuildMesh(Engine::UI::UIMesh& mesh, const Engine::UI::MeshContext& context) const override;

private:
    static inline bool s_pressed = false;

    bool m_workInScreenTransition = false;
};
