/*
 * Builds the interface's pieces in layers: Element creates the objects, Label and Panel put a text
 * or a filled shape on one, and BigButton and PopUpFrame combine those into larger parts. The
 * helpers that create something return a reference to it, so callers can add components or bind
 * events. CardClip creates no objects; it finds its targets by name and path, so it has to be
 * played on a root laid out by PopUpFrame.
 */
#include "content/UI/UIKit.h"

#include "Engine/Animation/Curve.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Group.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/ShapeSprites.h"

namespace Content::UIKit
{

using namespace Engine;
using namespace Engine::UI;

SceneObject& Element(SceneObject& parent, std::string name, const RectangleSettings& rectangle, Vector2 position)
{
    // The child is created in the parent's own scene and attached to the parent's transform, so
    // its position below is relative to the parent.
    SceneObject& object = parent.GetScene().CreateObject(std::move(name), &parent.GetTransform());
    object.AddComponent<Rectangle>(rectangle);
    object.GetTransform().SetLocalPosition({position, 0.0f});
    return object;
}

SceneObject& FullScreen(SceneObject& parent, std::string name)
{
    // With the anchors at opposite corners, sizeDelta is the difference from the parent's size;
    // zero makes the element follow the parent exactly.
    return Element(parent, std::move(name), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
}

SceneObject& Panel(SceneObject& parent, std::string name, const RectangleSettings& rectangle, Vector2 position,
                   const Colour& fill, float cornerRadius)
{
    SceneObject& panel = Element(parent, std::move(name), rectangle, position);
    // Sliced drawing keeps the corners at their radius while the middle stretches to the panel's
    // size.
    panel.AddComponent<Image>(ImageSettings{
        .sprite = ShapeSprites::RoundedRectangle(cornerRadius), .colour = fill, .kind = ImageKind::Sliced});
    panel.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = OUTLINE});
    panel.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = DROP});
    return panel;
}

Text& Label(SceneObject& parent, std::string name, const RectangleSettings& rectangle, TextSettings settings,
            Vector2 position)
{
    SceneObject& label = Element(parent, std::move(name), rectangle, position);
    // Overrides whatever the caller asked for, so a caption never blocks the press meant for the
    // button under it. The settings are a by-value copy, so the caller's own are untouched.
    settings.raycastTarget = false;
    return label.AddComponent<Text>(settings);
}

void Pop(SceneObject& label, float outline)
{
    label.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = outline});
    label.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = {0.0f, -8.0f}});
}

Button& BigButton(SceneObject& parent, std::string name, const RectangleSettings& rectangle, Vector2 position,
                  const Colour& colour, const std::string& caption)
{
    // The proportions below derive from this: a height of 160 gives corners of 80, a gloss radius
    // of 35.2 and type of size 67.2. It is the true height only when the rectangle's vertical
    // anchors coincide; on a stretched rectangle sizeDelta.y is just a difference.
    const float height = rectangle.sizeDelta.y;
    SceneObject& button = Panel(parent, std::move(name), rectangle, position, colour, height * 0.5f);
    // Covers the upper half, less a margin: on a 400 by 160 button it is 356 wide and 80 - 22 = 58
    // high.
    SceneObject& gloss =
        Element(button, "Gloss", {.anchorMin = {0, 0.5f}, .anchorMax = {1, 1}, .sizeDelta = {-44, -22}}, {0, -6});
    gloss.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(height * 0.22f),
                                            .colour = {1, 1, 1, 0.22f},
                                            .kind = ImageKind::Sliced,
                                            .raycastTarget = false});
    Text& text = Label(button, "Caption", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                       {.text = "<b>" + caption + "</b>", .size = height * 0.42f, .colour = Ink::WHITE, .wrap = false},
                       {0, 4});
    Pop(text.GetSceneObject(), 7.0f);
    // Squashes wide and low while held, and springs back with a little overshoot.
    return button.AddComponent<Button>(SelectableSettings{
        .pressedTint = {0.88f, 0.88f, 0.88f, 1.0f}, .pressScale = {1.06f, 0.88f, 1.0f}, .releaseSeconds = 0.32f});
}

SceneObject& PopUpFrame(SceneObject& root, const std::string& heading, Vector2 cardSize, const Colour& headerColour)
{
    constexpr float CORNER = 64.0f;
    root.AddComponent<Rectangle>(RectangleSettings{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    // Holds the alpha that CardClip animates on the root, so the dimmed screen and the card fade
    // together.
    root.AddComponent<Group>();
    // Created before the card so that it lies behind it. Its image keeps taking presses, which is
    // what shields the screen below.
    FullScreen(root, "Dim").AddComponent<Image>(ImageSettings{.colour = Ink::DIM});

    SceneObject& card = Panel(root, "Card", {.sizeDelta = cardSize}, {0, 40}, Ink::WHITE, CORNER);
    // The header band is a plain rectangle; the mask cuts its top corners to the card's rounding,
    // so both must use the same radius.
    card.AddComponent<Mask>(MaskSettings{.shape = MaskShape::RoundedRectangle, .cornerRadius = CORNER});
    // Anchored and pivoted at the top edge, the band hangs 200 down from it at the card's full
    // width. The settings pop-up looks it up by the name "Header" to place its close button.
    SceneObject& header = Element(
        card, "Header", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 200}});
    header.AddComponent<Image>(ImageSettings{.colour = headerColour, .raycastTarget = false});
    Text& title = Label(header, "Heading", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                        {.text = "<b>" + heading + "</b>", .size = 92, .colour = Ink::WHITE, .wrap = false}, {0, 4});
    Pop(title.GetSceneObject());
    return card;
}

std::shared_ptr<AnimationClip> CardClip(const std::string& name, bool opening, const std::string& finishedEvent)
{
    constexpr float LENGTH = 0.3f;
    auto clip = std::make_shared<AnimationClip>(name, LENGTH);
    // Opening grows from 0.6 to 1.07 at 0.18 seconds and settles at 1 by the end; closing shrinks
    // from 1 to 0.75 without overshoot.
    const Curve scale = opening
                            ? Curve::FromPoints({{0.0f, 0.6f}, {0.18f, 1.07f}, {LENGTH, 1.0f}}, TangentMode::Smooth)
                            : Curve::FromPoints({{0.0f, 1.0f}, {LENGTH, 0.75f}}, TangentMode::Flat);
    // Opening is fully opaque by 0.15 seconds, before the scale peaks, so the overshoot is seen.
    // Closing starts to fade at 0.05 and reaches zero exactly as the clip ends; halfway, at 0.175,
    // alpha is 0.5.
    const Curve alpha = opening ? Curve::Linear(0.0f, 0.0f, 0.15f, 1.0f) : Curve::Linear(0.05f, 1.0f, LENGTH, 0.0f);
    // The same curve drives both axes, which keeps the card's proportions. The empty path in the
    // next call means the object that plays the clip.
    clip->AddCurves("Card", "scale", {scale, scale});
    clip->AddCurve("", "field:alpha", alpha);
    // An empty name means that nobody is to be told, so the clip gets no event.
    if (!finishedEvent.empty())
    {
        clip->AddEvent(LENGTH, finishedEvent);
    }
    return clip;
}

} // namespace Content::UIKit
