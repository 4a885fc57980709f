/*
 * Scales pointer 0 by the screen width alone: on a 1000 x 2000 screen the pixel (500, 2000)
 * becomes (0.5, 2), so y can exceed 1.
 */
#include "Gameplay/Input/InputExtension.h"

#include "Engine/Scene/Scene.h"

namespace VLGameplay
{

Engine::Vector2 InputExtension::unescaledMousePosition()
{
    const Engine::Pointers& pointers = Engine::Scene::CurrentChecked().GetPointers();
    const auto width = static_cast<float>(pointers.ScreenSize().x);
    if (width <= 0.0f)
    {
        return Engine::Vector2(0.0f);
    }
    const Engine::Vector2 position = pointers.Position(0);
    return {position.x / width, position.y / width};
}

} // namespace VLGameplay
