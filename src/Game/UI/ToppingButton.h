// One button of the topping tray: shows its topping's icon and tells the game screen when it is pressed and
// released (hold to pour). The button template binds its press and release to ButtonPressed and ButtonReleased.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <memory>

namespace Engine::UI
{
class Image;
class Sprite;
} // namespace Engine::UI

class GameScreen;

class ToppingButton : public VLCore::BaseBehaviour
{
public:
    static constexpr const char* BUTTON_PRESSED_METHOD = "ButtonPressed";
    static constexpr const char* BUTTON_RELEASED_METHOD = "ButtonReleased";

    // Editor data.
    struct Settings
    {
        Engine::Ref<Engine::UI::Image> iconImage;
    };

    ToppingButton() : ToppingButton(Settings{}) {}
    explicit ToppingButton(Settings settings);

    // Shows `image` as the icon and remembers the screen and the button's number among the offered toppings.
    void Init(GameScreen* gameScreen, std::shared_ptr<const Engine::UI::Sprite> image, int buttonNumber);

    void ButtonPressed();
    void ButtonReleased();

    Engine::UI::Image* IconImage() const { return m_iconImage.Get(); }
    GameScreen* GetGameScreen() const { return m_gameScreen.Get(); }
    int ButtonNumber() const { return m_buttonNumber; }

private:
    Engine::Ref<Engine::UI::Image> m_iconImage;
    Engine::Ref<GameScreen> m_gameScreen;
    std::int32_t m_buttonNumber = 0;
};
