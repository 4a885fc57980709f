// The game screen and its topping button. Bottom right, over the tub's near corner, the big green done button with a
// tick; top right the smaller undo button; along the bottom the topping tray, which rises when the toppings stage
// begins; over the tub the scooping hint (a finger drawing a loop) and beside the order card the mixing tip. Both
// buttons are authored out (scale 0, not pressable) and come in only through their animation states. Nothing but
// the buttons takes presses, so a drag anywhere else reaches the scoop.
#include "content/Screens/Screens.h"

#include "content/Screens/ScreenArt.h"
#include "content/Screens/ScreenClips.h"
#include "content/UI/UIKit.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/ShapeSprites.h"
#include "Engine/UI/Text.h"
#include "Game/UI/GameScreen.h"
#include "Game/UI/ToppingButton.h"
#include "Game/UI/ToppingButtonRow.h"

namespace Content
{

using namespace Engine;
using namespace Engine::UI;
using namespace Content::UIKit;

namespace
{

// Canvas units. The done button sits above the tray's height, so the two never overlap in the toppings stage.
constexpr float DONE_SIZE = 270.0f;
const Vector2 DONE_FROM_BOTTOM_RIGHT{-195.0f, 590.0f};
constexpr float UNDO_SIZE = 150.0f;
const Vector2 UNDO_FROM_TOP_RIGHT{-125.0f, -140.0f};
constexpr float TRAY_FROM_BOTTOM = 190.0f;
constexpr float TRAY_HEIGHT = 250.0f;
constexpr float TOPPING_BUTTON_SIZE = 190.0f;
constexpr float TOPPING_BUTTON_SPACING = 225.0f;
// The scooping hint over the middle of the tub, from the canvas centre.
const Vector2 INFINITY_FROM_CENTRE{0.0f, -300.0f};
// The mixing tip beside the order card (top left), pointing at it, below the undo button.
const Vector2 MIX_TIP_FROM_TOP_LEFT{640.0f, -330.0f};

const Colour TRAY_FILL{1.0f, 0.96f, 0.9f, 1.0f};
const Colour UNDO_FILL{1.0f, 0.66f, 0.2f, 1.0f};
const Colour GREEN_DARK{0.2f, 0.62f, 0.27f, 1.0f};

AnimationController& Controller(SceneObject& object, const std::vector<std::shared_ptr<AnimationClip>>& clips,
                                const std::string& defaultState)
{
    auto& controller = object.AddComponent<AnimationController>();
    for (const auto& clip : clips)
    {
        controller.AddState({.name = clip->Name(), .clip = clip});
    }
    // Without a default the first state added would play by itself.
    controller.SetDefaultState(defaultState);
    return controller;
}

Image& Disc(SceneObject& object, float size, const Colour& colour, bool raycast = false)
{
    return object.AddComponent<Image>(
        ImageSettings{.sprite = ShapeSprites::Circle(size * 0.5f), .colour = colour, .raycastTarget = raycast});
}

// The glossy round face of a button: a disc with the kit's outline and drop shadow, a darker lower half and a
// light sheen on top.
Image& ButtonFace(SceneObject& face, float size, const Colour& colour, const Colour& lower)
{
    Image& disc = Disc(face, size, colour);
    face.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = OUTLINE});
    face.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = DROP});
    Disc(Element(face, "Lower", {.sizeDelta = {size * 0.9f, size * 0.9f}}, {0.0f, -size * 0.035f}), size * 0.9f, lower);
    Disc(Element(face, "Top", {.sizeDelta = {size * 0.86f, size * 0.86f}}, {0.0f, size * 0.01f}), size * 0.86f, colour);
    SceneObject& sheen = Element(face, "Sheen", {.sizeDelta = {size * 0.56f, size * 0.2f}}, {0.0f, size * 0.27f});
    sheen.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(size * 0.1f),
                                            .colour = {1, 1, 1, 0.35f},
                                            .kind = ImageKind::Sliced,
                                            .raycastTarget = false});
    return disc;
}

// --- The done button -------------------------------------------------------------------------------------------

struct AnimatedButton
{
    AnimationController* animator = nullptr;
    Button* button = nullptr;
};

AnimatedButton MakeDoneButton(SceneObject& root)
{
    SceneObject& done =
        Element(root, "DoneButton", {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .sizeDelta = {DONE_SIZE, DONE_SIZE}},
                DONE_FROM_BOTTOM_RIGHT);
    // Out until a state brings it in.
    done.GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    // The press lands on this see-through disc; the face below only shows. The states squash the button, so
    // the button's own squash stays off.
    Disc(done, DONE_SIZE, {1, 1, 1, 0}, true);

    SceneObject& body = Element(done, "Body", {.sizeDelta = {DONE_SIZE, DONE_SIZE}});
    Image& face = ButtonFace(body, DONE_SIZE, Ink::GREEN, GREEN_DARK);
    ScreenArt::Tick(body, "Tick").GetTransform().SetLocalPosition({0.0f, 6.0f, 0.0f});

    // The first-time hint: a halo spreading from the button and a hand pointing down at it from the upper left
    // (the tray lies below it in the toppings stage, the cone to its left).
    SceneObject& ftue = Element(done, "Ftue", {.sizeDelta = {DONE_SIZE, DONE_SIZE}});
    ftue.SetActive(false);
    Element(ftue, "Halo", {.sizeDelta = {DONE_SIZE + 30.0f, DONE_SIZE + 30.0f}})
        .AddComponent<Image>(
            ImageSettings{.sprite = ScreenArt::RingSprite(), .colour = Ink::WHITE, .raycastTarget = false});
    const Vector2 handHome{-118.0f, 150.0f};
    SceneObject& hand = Element(ftue, "Hand", {.sizeDelta = {10, 10}}, handHome);
    SceneObject& pointing = ScreenArt::PointingHand(hand, "Pointing");
    pointing.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 148.0f});
    Controller(ftue, {ScreenClips::FtueHintClip(handHome, glm::normalize(Vector2(0.53f, -0.85f)))}, "Point");

    auto& button = done.AddComponent<Button>(
        SelectableSettings{.interactable = false, .targetGraphic = &face, .pressedTint = {0.88f, 0.88f, 0.88f, 1.0f}});
    return {.animator = &Controller(done, ScreenClips::DoneButtonClips(), ""), .button = &button};
}

// --- The undo button -------------------------------------------------------------------------------------------

AnimatedButton MakeUndoButton(SceneObject& root)
{
    SceneObject& undo =
        Element(root, "UndoButton", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .sizeDelta = {UNDO_SIZE, UNDO_SIZE}},
                UNDO_FROM_TOP_RIGHT);
    undo.GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    // The states scale the root; the face squashes by itself when pressed.
    SceneObject& faceObject = Element(undo, "Face", {.sizeDelta = {UNDO_SIZE, UNDO_SIZE}});
    Image& face = Disc(faceObject, UNDO_SIZE, UNDO_FILL, true);
    faceObject.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = OUTLINE});
    faceObject.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = DROP});
    ScreenArt::TurnArrow(faceObject, "Arrow", UNDO_SIZE * 0.62f, Ink::WHITE);
    auto& button = faceObject.AddComponent<Button>(SelectableSettings{.interactable = false,
                                                                      .targetGraphic = &face,
                                                                      .pressedTint = {0.9f, 0.9f, 0.9f, 1.0f},
                                                                      .pressScale = {0.9f, 0.9f, 1.0f},
                                                                      .releaseSeconds = 0.3f});
    return {.animator = &Controller(undo, ScreenClips::UndoButtonClips(), ""), .button = &button};
}

// --- The hints -------------------------------------------------------------------------------------------------

SceneObject& MakeInfinityTutorial(SceneObject& root)
{
    SceneObject& tutorial = Element(root, "InfinityTutorial",
                                    {.sizeDelta = ScreenClips::INFINITY_SIZE + Vector2(200.0f)}, INFINITY_FROM_CENTRE);
    tutorial.SetActive(false);
    // The loop drawn as a dotted path.
    SceneObject& path = Element(tutorial, "Path", {.sizeDelta = ScreenClips::INFINITY_SIZE});
    constexpr int DOTS = 30;
    for (int i = 0; i < DOTS; ++i)
    {
        const Vector2 at = ScreenClips::InfinityPoint(static_cast<float>(i) / static_cast<float>(DOTS));
        SceneObject& dot = Element(path, "Dot" + std::to_string(i), {.sizeDelta = {22, 22}}, at);
        Disc(dot, 22.0f, {1, 1, 1, 0.85f});
        dot.AddComponent<Outline>(OutlineSettings{.colour = {0.24f, 0.13f, 0.27f, 0.45f}, .thickness = 4.0f});
    }
    SceneObject& hand = Element(tutorial, "Hand", {.sizeDelta = {10, 10}});
    ScreenArt::PointingHand(hand, "Pointing").GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 15.0f});
    Text& caption =
        Label(tutorial, "Caption", {.sizeDelta = {900, 110}},
              {.text = "Hold and drag to scoop!", .size = 66, .colour = Ink::WHITE, .wrap = false, .bold = true},
              {0.0f, ScreenClips::INFINITY_SIZE.y * 0.5f + 110.0f});
    Pop(caption.GetSceneObject(), 9.0f);
    Controller(tutorial, {ScreenClips::InfinityClip()}, "Loop");
    return tutorial;
}

SceneObject& MakeMixTip(SceneObject& root)
{
    SceneObject& tip = Element(root, "MixTip", {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .sizeDelta = {520, 170}},
                               MIX_TIP_FROM_TOP_LEFT);
    tip.SetActive(false);
    // A speech bubble whose tail points left at the order card.
    const std::vector<ScreenArt::Piece> bubble{
        {.size = {500, 150}, .cornerRadius = 60},
        {.size = {70, 70}, .position = {-266, -18}, .rotation = 90.0f, .sprite = ScreenArt::TriangleSprite()},
    };
    SceneObject& shape = ScreenArt::Silhouette(tip, "Bubble", bubble, {520, 170}, Ink::WHITE, 8.0f);
    Label(shape, "Text", {.sizeDelta = {470, 120}},
          {.text = "Mix the flavours!", .size = 50, .colour = Ink::PLUM, .wrap = false, .bold = true}, {0.0f, 2.0f});
    Controller(tip, {ScreenClips::BobClip("Bubble", 14.0f, 1.6f)}, "Bob");
    return tip;
}

// --- The topping tray ------------------------------------------------------------------------------------------

SceneObject& MakeTray(SceneObject& root)
{
    SceneObject& tray =
        Panel(root, "ToppingTray", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .sizeDelta = {700, TRAY_HEIGHT}},
              {0.0f, TRAY_FROM_BOTTOM}, TRAY_FILL, 80.0f);
    tray.GetComponent<Image>()->SetRaycastTarget(false);
    Text& caption =
        Label(tray, "Caption", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .sizeDelta = {900, 100}},
              {.text = "Hold to add toppings!", .size = 56, .colour = Ink::WHITE, .wrap = false, .bold = true},
              {0.0f, 70.0f});
    Pop(caption.GetSceneObject(), 8.0f);
    Controller(tray, {ScreenClips::RiseClip(TRAY_FROM_BOTTOM, 420.0f)}, "Rise");
    return tray;
}

SceneObject& MakeToppingButtons(SceneObject& root, SceneObject& tray)
{
    SceneObject& buttons =
        Element(root, "ToppingButtons", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .sizeDelta = {0, 0}},
                {0.0f, TRAY_FROM_BOTTOM});
    buttons.AddComponent<ToppingButtonRow>(ToppingButtonRow::Settings{
        .spacing = TOPPING_BUTTON_SPACING, .tray = tray.GetComponent<Rectangle>(), .trayPadding = 70.0f});
    Controller(buttons, {ScreenClips::RiseClip(TRAY_FROM_BOTTOM, 420.0f)}, "Rise");
    return buttons;
}

} // namespace

std::shared_ptr<const Template> MakeToppingButtonTemplate()
{
    return std::make_shared<const Template>(
        "ToppingButton",
        [](SceneObject& root)
        {
            constexpr float SIZE = TOPPING_BUTTON_SIZE;
            root.AddComponent<Rectangle>(RectangleSettings{.sizeDelta = {SIZE, SIZE}});
            Image& face = Disc(root, SIZE, Ink::WHITE, true);
            root.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = OUTLINE});
            root.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = DROP});
            Disc(Element(root, "Backdrop", {.sizeDelta = {SIZE * 0.84f, SIZE * 0.84f}}), SIZE * 0.84f,
                 {1.0f, 0.9f, 0.93f, 1.0f});
            SceneObject& icon = Element(root, "Icon", {.sizeDelta = {SIZE * 0.74f, SIZE * 0.74f}});
            Image& iconImage = icon.AddComponent<Image>(ImageSettings{.preserveAspect = true, .raycastTarget = false});

            auto& toppingButton = root.AddComponent<ToppingButton>(ToppingButton::Settings{.iconImage = &iconImage});
            // Held to pour: the press starts the topping and the release stops it.
            auto& button = root.AddComponent<Button>(SelectableSettings{.targetGraphic = &face,
                                                                        .pressedTint = {0.85f, 0.85f, 0.85f, 1.0f},
                                                                        .pressScale = {0.9f, 0.9f, 1.0f},
                                                                        .releaseSeconds = 0.3f});
            button.Bind(ButtonEvent::Pressed, toppingButton, ToppingButton::BUTTON_PRESSED_METHOD);
            button.Bind(ButtonEvent::Released, toppingButton, ToppingButton::BUTTON_RELEASED_METHOD);
        });
}

std::shared_ptr<const Template> MakeGameScreenTemplate(std::shared_ptr<const Template> toppingButton)
{
    if (toppingButton == nullptr)
    {
        toppingButton = MakeToppingButtonTemplate();
    }
    return std::make_shared<const Template>(
        "GameScreen",
        [toppingButton](SceneObject& root)
        {
            root.AddComponent<Rectangle>(
                RectangleSettings{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});

            SceneObject& infinity = MakeInfinityTutorial(root);
            SceneObject& mixTip = MakeMixTip(root);
            SceneObject& tray = MakeTray(root);
            SceneObject& buttons = MakeToppingButtons(root, tray);
            const AnimatedButton undo = MakeUndoButton(root);
            const AnimatedButton done = MakeDoneButton(root);

            auto& screen = root.AddComponent<GameScreen>(GameScreen::Settings{
                .doneButtonAnimator = done.animator,
                .undoButtonAnimator = undo.animator,
                .toppingButtonsParent = &buttons,
                .toppingButtonsTray = &tray,
                .toppingButtonTemplate = toppingButton,
                .getAMixToolTip = &mixTip,
                .infinityTutorial = &infinity,
            });
            done.button->Bind(ButtonEvent::Clicked, screen, GameScreen::ON_DONE_PRESSED_METHOD);
            undo.button->Bind(ButtonEvent::Clicked, screen, GameScreen::ON_UNDO_PRESSED_METHOD);
        });
}

} // namespace Content
