#include "content/UI/SettingsPopUp.h"

#include "content/UI/UIKit.h"

#include "Audio/AudioAutoButton.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/Curve.h"
#include "Engine/Scene/Resources.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Group.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/ShapeSprites.h"
#include "UserInterface/Settings/PopUpSettings.h"

#include <algorithm>
#include <string>

namespace Content
{

using namespace Engine;
using namespace Engine::UI;
using namespace Content::UIKit;
using VLUserInterface::PopUpSettings;

namespace
{

// The toggle: a pill track with a white knob that slides from left (off) to right (on).
constexpr Vector2 TRACK_SIZE{236.0f, 124.0f};
constexpr float KNOB_SIZE = 100.0f;
constexpr float KNOB_OFF_X = -56.0f;
constexpr float KNOB_ON_X = 56.0f;
// Long enough to read as a slide, short enough that a quick second tap is not kept waiting.
constexpr float SLIDE_SECONDS = 0.22f;
// The still states only need to hold their pose for one animation step.
constexpr float HOLD_SECONDS = 0.05f;
const Colour TRACK_OFF{0.8f, 0.76f, 0.82f, 1.0f};
const Colour ROW_FILL{1.0f, 0.95f, 0.88f, 1.0f};

// One toggle state: the knob's place, the track's colour and which caption shows, from `from` (0 off, 1 on) to
// `to` over `length`.
std::shared_ptr<AnimationClip> ToggleClip(const std::string& name, float from, float to, float length)
{
    auto clip = std::make_shared<AnimationClip>(name, length);
    const auto blend = [&](float off, float on) {
        const float start = off + (on - off) * from;
        const float end = off + (on - off) * to;
        return from == to ? Curve::Constant(0.0f, length, end) : Curve::EaseInOut(0.0f, start, length, end);
    };
    // The knob overshoots a touch on its way, so the slide feels springy.
    const float overshoot = (to - from) * 8.0f;
    const Curve knob = from == to ? blend(KNOB_OFF_X, KNOB_ON_X)
                                  : Curve::FromPoints({{0.0f, from > 0.5f ? KNOB_ON_X : KNOB_OFF_X},
                                                       {length * 0.75f, (to > 0.5f ? KNOB_ON_X : KNOB_OFF_X) + overshoot},
                                                       {length, to > 0.5f ? KNOB_ON_X : KNOB_OFF_X}},
                                                      TangentMode::Smooth);
    clip->AddCurve("Knob", "position.x", knob);
    clip->AddCurve("", "field:colour.r", blend(TRACK_OFF.r, Ink::GREEN.r));
    clip->AddCurve("", "field:colour.g", blend(TRACK_OFF.g, Ink::GREEN.g));
    clip->AddCurve("", "field:colour.b", blend(TRACK_OFF.b, Ink::GREEN.b));
    clip->AddCurve("OnCaption", "field:colour.a", blend(0.0f, 1.0f));
    clip->AddCurve("OffCaption", "field:colour.a", blend(1.0f, 0.0f));
    return clip;
}

// A toggle at `position` in its row, authored in its off pose; returns its animator.
VLCore::UIAnimator& Toggle(SceneObject& row, Vector2 position)
{
    SceneObject& toggle = Element(row, "Toggle", {.sizeDelta = TRACK_SIZE}, position);
    toggle.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(TRACK_SIZE.y * 0.5f),
                                             .colour = TRACK_OFF,
                                             .kind = ImageKind::Sliced,
                                             .raycastTarget = false});
    toggle.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = 7.0f});

    const RectangleSettings half{.sizeDelta = {TRACK_SIZE.x * 0.5f, TRACK_SIZE.y}};
    // Authored in the off pose: the on caption is see-through until a state shows it.
    Label(toggle, "OnCaption", half, {.text = "<b>ON</b>", .size = 40, .colour = {1, 1, 1, 0}, .wrap = false},
          {-50.0f, 2.0f});
    Label(toggle, "OffCaption", half, {.text = "<b>OFF</b>", .size = 38, .colour = Ink::PLUM, .wrap = false},
          {50.0f, 2.0f});

    SceneObject& knob = Element(toggle, "Knob", {.sizeDelta = {KNOB_SIZE, KNOB_SIZE}}, {KNOB_OFF_X, 0.0f});
    knob.AddComponent<Image>(ImageSettings{
        .sprite = ShapeSprites::Circle(KNOB_SIZE * 0.5f), .colour = Ink::WHITE, .raycastTarget = false});
    knob.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = 6.0f});
    knob.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = {0.0f, -6.0f}});

    auto& controller = toggle.AddComponent<AnimationController>();
    controller.AddState({.name = PopUpSettings::ANIM_ON, .clip = ToggleClip(PopUpSettings::ANIM_ON, 1, 1, HOLD_SECONDS)});
    controller.AddState(
        {.name = PopUpSettings::ANIM_OFF, .clip = ToggleClip(PopUpSettings::ANIM_OFF, 0, 0, HOLD_SECONDS)});
    controller.AddState(
        {.name = PopUpSettings::ANIM_SLIDEON, .clip = ToggleClip(PopUpSettings::ANIM_SLIDEON, 0, 1, SLIDE_SECONDS)});
    controller.AddState({.name = PopUpSettings::ANIM_SLIDEOFF,
                         .clip = ToggleClip(PopUpSettings::ANIM_SLIDEOFF, 1, 0, SLIDE_SECONDS)});
    return toggle.AddComponent<VLCore::UIAnimator>(VLCore::UIAnimator::Settings{.animStates = {
                                                       {.animationName = PopUpSettings::ANIM_ON},
                                                       {.animationName = PopUpSettings::ANIM_OFF},
                                                       {.animationName = PopUpSettings::ANIM_SLIDEON},
                                                       {.animationName = PopUpSettings::ANIM_SLIDEOFF},
                                                   }});
}

// A round coloured bubble for a row's icon.
SceneObject& IconBubble(SceneObject& row, const Colour& colour)
{
    SceneObject& bubble = Element(row, "Icon", {.sizeDelta = {150, 150}}, {-290.0f, 0.0f});
    bubble.AddComponent<Image>(
        ImageSettings{.sprite = ShapeSprites::Circle(75.0f), .colour = colour, .raycastTarget = false});
    bubble.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = 7.0f});
    return bubble;
}

void Bar(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position, const Colour& colour)
{
    SceneObject& bar = Element(parent, name, {.sizeDelta = size}, position);
    bar.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(std::min(size.x, size.y) * 0.5f),
                                          .colour = colour,
                                          .kind = ImageKind::Sliced,
                                          .raycastTarget = false});
}

// Two notes on a bubble: sound.
void SoundIcon(SceneObject& row)
{
    SceneObject& bubble = IconBubble(row, Ink::GOLD);
    Text& note = Label(bubble, "Note", {.sizeDelta = {150, 150}},
                       {.text = "\u266B", .font = Font::Plain(), .size = 100, .colour = Ink::WHITE, .wrap = false},
                       {-4.0f, -4.0f});
    Pop(note.GetSceneObject(), 6.0f);
}

// A phone between shaking lines: vibration.
void VibrationIcon(SceneObject& row)
{
    SceneObject& bubble = IconBubble(row, Ink::MINT);
    SceneObject& phone = Element(bubble, "Phone", {.sizeDelta = {58, 94}});
    phone.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(14.0f),
                                            .colour = Ink::WHITE,
                                            .kind = ImageKind::Sliced,
                                            .raycastTarget = false});
    phone.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = 6.0f});
    Bar(phone, "Screen", {36, 56}, {0, 6}, Ink::MINT);
    for (const float side : {-1.0f, 1.0f})
    {
        Bar(bubble, side < 0 ? "WaveLeftInner" : "WaveRightInner", {10, 40}, {side * 46.0f, 0.0f}, Ink::WHITE);
        Bar(bubble, side < 0 ? "WaveLeftOuter" : "WaveRightOuter", {10, 24}, {side * 60.0f, 0.0f}, Ink::WHITE);
    }
}

// A row of the card: a soft panel that takes the press, the icon, the name and the toggle.
SceneObject& Row(SceneObject& card, const std::string& name, const std::string& caption, float y)
{
    SceneObject& row = Element(card, name, {.sizeDelta = {780, 210}}, {0.0f, y});
    row.AddComponent<Image>(ImageSettings{
        .sprite = ShapeSprites::RoundedRectangle(52.0f), .colour = ROW_FILL, .kind = ImageKind::Sliced});
    Label(row, "Caption", {.sizeDelta = {300, 120}},
          {.text = "<b>" + caption + "</b>", .size = 54, .colour = Ink::PLUM, .alignment = Alignment::Left,
           .wrap = false},
          {-35.0f, 2.0f});
    return row;
}

Button& RowButton(SceneObject& row, Component& popUp, const char* method)
{
    // The pop-up plays its own positive and negative sounds for the switch, so the automatic click stays out.
    row.SetTag(VLAudio::AudioAutoButton::DONT_TRIGGER_TAG);
    Button& button = row.AddComponent<Button>(SelectableSettings{
        .pressedTint = {0.94f, 0.9f, 0.9f, 1.0f}, .pressScale = {0.98f, 0.95f, 1.0f}, .releaseSeconds = 0.3f});
    button.Bind(ButtonEvent::Clicked, popUp, method);
    return button;
}

// A small button that stays hidden (the pop-up hides it): the game has no feedback address or policy page.
SceneObject& HiddenLinkButton(SceneObject& card, const std::string& name, const std::string& caption, float x)
{
    Button& button = BigButton(card, name, {.sizeDelta = {260, 70}}, {x, -330.0f}, Ink::MINT, caption);
    return button.GetSceneObject();
}

} // namespace

std::shared_ptr<const Template> MakeSettingsPopUpTemplate()
{
    return std::make_shared<const Template>("PopUpSettings", [](SceneObject& root) {
        // Tall enough for the header and two rows with even margins (the hidden buttons take no room).
        SceneObject& card = PopUpFrame(root, "Settings", {880, 740}, Ink::PINK);

        SceneObject& soundRow = Row(card, "SoundRow", "Sound", 25.0f);
        SoundIcon(soundRow);
        VLCore::UIAnimator& soundToggle = Toggle(soundRow, {240.0f, 0.0f});
        SceneObject& hapticRow = Row(card, "VibrationRow", "Vibration", -215.0f);
        VibrationIcon(hapticRow);
        VLCore::UIAnimator& hapticToggle = Toggle(hapticRow, {240.0f, 0.0f});

        SceneObject& feedback = HiddenLinkButton(card, "FeedbackButton", "Feedback", -170.0f);
        SceneObject& privacy = HiddenLinkButton(card, "PrivacyPolicyButton", "Privacy", 170.0f);

        auto& popUp = root.AddComponent<PopUpSettings>(PopUpSettings::Settings{
            .soundToggle = &soundToggle,
            .hapticToggleGroup = &hapticRow,
            .hapticToggle = &hapticToggle,
            .feedbackButton = &feedback,
            .privacyPolicyButton = &privacy,
        });
        RowButton(soundRow, popUp, PopUpSettings::ON_SOUND_TOGGLE_PRESSED);
        RowButton(hapticRow, popUp, PopUpSettings::ON_HAPTIC_TOGGLE_PRESSED);
        feedback.GetComponent<Button>()->Bind(ButtonEvent::Clicked, popUp, PopUpSettings::ON_EMAIL_PRESSED);
        privacy.GetComponent<Button>()->Bind(ButtonEvent::Clicked, popUp, PopUpSettings::ON_PRIVACY_POLICY_PRESSED);

        // The close button: a white disc with a plum cross in the header's corner.
        SceneObject& header = card.GetTransform().Find("Header")->GetSceneObject();
        SceneObject& close = Element(header, "CloseButton", {.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f},
                                                             .sizeDelta = {120, 120}},
                                     {-100.0f, 0.0f});
        close.SetTag(VLAudio::AudioAutoButton::DONT_TRIGGER_TAG);
        close.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::Circle(60.0f), .colour = Ink::WHITE});
        close.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = 7.0f});
        close.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = {0.0f, -8.0f}});
        for (const float angle : {45.0f, -45.0f})
        {
            SceneObject& stroke = Element(close, angle > 0 ? "Stroke" : "Stroke2", {.sizeDelta = {64, 16}});
            stroke.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle});
            stroke.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(8.0f),
                                                     .colour = Ink::PINK_DARK,
                                                     .kind = ImageKind::Sliced,
                                                     .raycastTarget = false});
        }
        close.AddComponent<Button>(SelectableSettings{.pressScale = {0.9f, 0.9f, 1.0f}, .releaseSeconds = 0.3f})
            .Bind(ButtonEvent::Clicked, popUp, PopUpSettings::ON_CLOSE_PRESSED);

        // The pop-up base plays "Outro" when it closes and waits for its end; "Intro" plays when it appears.
        auto& controller = root.AddComponent<AnimationController>();
        controller.AddState({.name = "Intro", .clip = CardClip("Intro", true)});
        controller.AddState({.name = "Outro", .clip = CardClip("Outro", false)});
        controller.SetDefaultState("Intro");
        root.AddComponent<VLCore::UIAnimator>(
            VLCore::UIAnimator::Settings{.animStates = {{.animationName = "Intro"}, {.animationName = "Outro"}}});
    });
}

void RegisterSettingsPopUp()
{
    Resources::Register(PopUpSettings::RESOURCE_PATH, MakeSettingsPopUpTemplate());
}

} // namespace Content
