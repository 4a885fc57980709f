/*
 * Builds the round settings button from generated shapes and registers it as a template under a
 * resource path. The builder function puts the background and the behaviour on the root and draws
 * the cog as child elements. The click binding comes last because it needs a reference to the
 * behaviour component.
 */
#include "content/UI/SettingsButton.h"

#include "content/UI/UIKit.h"

#include "Audio/AudioAutoButton.h"
#include "Engine/Scene/Resources.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/ShapeSprites.h"
#include "UserInterface/Settings/SettingsButton.h"

namespace Content
{

using namespace Engine;
using namespace Engine::UI;
using namespace Content::UIKit;

std::shared_ptr<const Template> MakeSettingsButtonTemplate()
{
    return std::make_shared<const Template>("SettingsButton", [](SceneObject& root) {
        constexpr float SIZE = SETTINGS_BUTTON_SIZE;
        root.AddComponent<Rectangle>(RectangleSettings{.sizeDelta = {SIZE, SIZE}});
        // The radius is half of SIZE, 75 for a 150 button, so the disc fills the rectangle. The
        // cog's images turn raycastTarget off, which leaves this one to take the press.
        root.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::Circle(SIZE * 0.5f), .colour = Ink::PINK});
        root.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = OUTLINE});
        root.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = DROP});
        // The opening pop-up plays its own positive sound, so the automatic click stays out.
        root.SetTag(VLAudio::AudioAutoButton::DONT_TRIGGER_TAG);

        // The cog: four bars crossing make its eight teeth, a disc its wheel, a small disc of the button's colour
        // its hole.
        SceneObject& cog = Element(root, "Cog", {.sizeDelta = {SIZE, SIZE}});
        // Each bar runs through the centre and so gives two opposite teeth. The angles are 0, 45,
        // 90 and 135 degrees; a fifth bar at 180 would only cover the first.
        for (int i = 0; i < 4; ++i)
        {
            SceneObject& tooth = Element(cog, "Teeth" + std::to_string(i), {.sizeDelta = {30, 104}});
            tooth.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f * static_cast<float>(i)});
            tooth.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(7.0f),
                                                    .colour = Ink::WHITE,
                                                    .kind = ImageKind::Sliced,
                                                    .raycastTarget = false});
        }
        // The wheel is 78 across and the bars 104 long, so each tooth sticks out 13 beyond the
        // rim. Wheel and hole are created after the teeth so that they cover the crossing bars.
        Element(cog, "Wheel", {.sizeDelta = {78, 78}})
            .AddComponent<Image>(
                ImageSettings{.sprite = ShapeSprites::Circle(39.0f), .colour = Ink::WHITE, .raycastTarget = false});
        // This is painted rather than cut out, so its colour has to stay the same as the root
        // image's.
        Element(cog, "Hole", {.sizeDelta = {34, 34}})
            .AddComponent<Image>(
                ImageSettings{.sprite = ShapeSprites::Circle(17.0f), .colour = Ink::PINK, .raycastTarget = false});

        auto& behaviour = root.AddComponent<VLUserInterface::SettingsButton>();
        root.AddComponent<Button>(SelectableSettings{.pressedTint = {0.9f, 0.9f, 0.9f, 1.0f},
                                                     .pressScale = {0.9f, 0.9f, 1.0f},
                                                     .releaseSeconds = 0.32f})
            .Bind(ButtonEvent::Clicked, behaviour, VLUserInterface::SettingsButton::ON_PRESS);
    });
}

void RegisterSettingsButton()
{
    Resources::Register(SETTINGS_BUTTON_PATH, MakeSettingsButtonTemplate());
}

} // namespace Content
