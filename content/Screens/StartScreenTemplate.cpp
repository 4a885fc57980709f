// The start screen: the whole screen is a touch area, with the level number at the top in big popping type, the
// pulsing "Tap to start" prompt and a tapping hand near the bottom (below the customer and the order card), and the
// settings button in the top right corner. The settings button lies over the touch area, so a press on it reaches
// only the button.
#include "content/Screens/Screens.h"

#include "content/Screens/ScreenArt.h"
#include "content/Screens/ScreenClips.h"
#include "content/UI/SettingsButton.h"
#include "content/UI/UIKit.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/Input/TouchArea.h"
#include "Game/UI/StartScreen.h"

namespace Content
{

using namespace Engine;
using namespace Engine::UI;
using namespace Content::UIKit;

namespace
{

// Canvas units from the edges the parts are anchored to.
constexpr float LEVEL_NUMBER_FROM_TOP = 270.0f;
constexpr float PROMPT_FROM_BOTTOM = 500.0f;
constexpr float HINT_FINGERTIP_FROM_BOTTOM = 330.0f;
const Vector2 SETTINGS_FROM_TOP_RIGHT{-125.0f, -125.0f};

void PlayOnShow(SceneObject& object, const std::shared_ptr<AnimationClip>& clip)
{
    auto& controller = object.AddComponent<AnimationController>();
    controller.AddState({.name = clip->Name(), .clip = clip});
    controller.SetDefaultState(clip->Name());
}

void AddSettingsButton(SceneObject& root)
{
    const Template* settingsButton = Resources::Load(SETTINGS_BUTTON_PATH);
    if (settingsButton == nullptr)
    {
        Log::Warning("start screen: no settings button template at \"{}\"; the screen shows none",
                     SETTINGS_BUTTON_PATH);
        return;
    }
    SceneObject& button = settingsButton->Instantiate(root.GetScene(), &root.GetTransform());
    RectangleOf(button).SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    button.GetTransform().SetLocalPosition({SETTINGS_FROM_TOP_RIGHT, 0.0f});
}

} // namespace

std::shared_ptr<const Template> MakeStartScreenTemplate()
{
    return std::make_shared<const Template>(
        "StartScreen",
        [](SceneObject& root)
        {
            root.AddComponent<Rectangle>(
                RectangleSettings{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
            // Any press on the screen that no button above takes.
            root.AddComponent<TouchArea>();

            Text& levelNumber =
                Label(root, "LevelNumber", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .sizeDelta = {900, 220}},
                      {.text = "Level 1", .size = 150, .colour = Ink::WHITE, .wrap = false, .bold = true},
                      {0.0f, -LEVEL_NUMBER_FROM_TOP});
            Pop(levelNumber.GetSceneObject(), 13.0f);
            PlayOnShow(levelNumber.GetSceneObject(), ScreenClips::PopInClip("Intro", 0.1f));

            // The prompt, hidden until the customer is ready.
            Text& prompt =
                Label(root, "StartPrompt", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .sizeDelta = {900, 170}},
                      {.text = "Tap to start", .size = 104, .colour = Ink::WHITE, .wrap = false, .bold = true},
                      {0.0f, PROMPT_FROM_BOTTOM});
            Pop(prompt.GetSceneObject(), 11.0f);
            PlayOnShow(prompt.GetSceneObject(), ScreenClips::PulseClip("Pulse", 0.08f, 1.1f));

            // The hand tapping the screen, its fingertip under the prompt.
            SceneObject& hint =
                Element(root, "StartHint", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .sizeDelta = {300, 300}},
                        {40.0f, HINT_FINGERTIP_FROM_BOTTOM});
            SceneObject& ripple = Element(hint, "Ripple", {.sizeDelta = {150, 150}});
            ripple.AddComponent<Image>(
                ImageSettings{.sprite = ScreenArt::RingSprite(), .colour = {1, 1, 1, 0}, .raycastTarget = false});
            SceneObject& hand = ScreenArt::PointingHand(hint, "Hand");
            hand.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 12.0f});
            PlayOnShow(hint, ScreenClips::TapHintClip());

            // Last, so that it lies over the touch area.
            AddSettingsButton(root);

            root.AddComponent<StartScreen>(StartScreen::Settings{
                .startButton = &prompt.GetSceneObject(),
                .tutorial = &hint,
                .levelNumberText = &levelNumber,
            });
        });
}

} // namespace Content
