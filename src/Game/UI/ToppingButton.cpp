/*
 * Forwards a press or release to the game screen together with the button's number, which tells
 * the screen which topping is meant. Init has to run before the first press, because both handlers
 * go through the screen it stores.
 */
#include "Game/UI/ToppingButton.h"

#include "Engine/UI/Image.h"
#include "Game/UI/GameScreen.h"

#include <utility>

ToppingButton::ToppingButton(Settings settings) : m_iconImage(std::move(settings.iconImage))
{
    ExposeMethod(BUTTON_PRESSED_METHOD, [this] { ButtonPressed(); });
    ExposeMethod(BUTTON_RELEASED_METHOD, [this] { ButtonReleased(); });
}

void ToppingButton::Init(GameScreen* gameScreen, std::shared_ptr<const Engine::UI::Sprite> image, int buttonNumber)
{
    m_iconImage->SetSprite(std::move(image));
    m_gameScreen = gameScreen;
    m_buttonNumber = buttonNumber;
}

void ToppingButton::ButtonPressed()
{
    m_gameScreen->StartTopping(m_buttonNumber);
}

void ToppingButton::ButtonReleased()
{
    m_gameScreen->StopTopping(m_buttonNumber);
}
