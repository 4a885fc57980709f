// The UI canvas over a 3D scoop: a title and a card of text in both fonts (the rounded Comfortaa and DejaVu Sans),
// a timer ring drawn with a radial fill, a big squashy button and a pop-up that it opens, built from rounded white
// panels with thick outlines and drop shadows. A demo finger taps the button and the pop-up's OK button in turn
// until someone touches the screen.
#include "samples/Sample.h"
#include "samples/SampleTextures.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Group.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/ShapeSprites.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/VerticalLayoutGroup.h"

#include <cmath>
#include <fmt/format.h>
#include <string>

namespace Samples
{

using namespace Engine;
using namespace Engine::UI;

namespace
{

// The UI's colours: saturated fills, a deep plum for outlines and type.
namespace Ink
{
const Colour PLUM{0.24f, 0.13f, 0.27f, 1.0f};
const Colour PINK{1.0f, 0.35f, 0.56f, 1.0f};
const Colour PINK_DARK{0.86f, 0.2f, 0.42f, 1.0f};
const Colour TEAL{0.12f, 0.78f, 0.7f, 1.0f};
const Colour GREEN{0.33f, 0.82f, 0.35f, 1.0f};
const Colour GOLD{1.0f, 0.78f, 0.15f, 1.0f};
const Colour TRACK{0.93f, 0.88f, 0.93f, 1.0f};
const Colour WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const Colour SHADOW{0.16f, 0.06f, 0.2f, 0.28f};
} // namespace Ink

// Shared by the panels and the timer ring, so that their borders and shadows match. A negative y
// in DROP is downwards.
constexpr float OUTLINE = 9.0f;
const Vector2 DROP{0.0f, -14.0f};

// Base of the canvas's widgets: a child object with a Rectangle. Callers give the position as an
// offset from the anchors, as with the title, anchored to the top edge and set at -70 to hang
// below it.
SceneObject& Element(Scene& scene, SceneObject& parent, std::string name, const RectangleSettings& rectangle,
                     Vector2 position = Vector2(0.0f))
{
    SceneObject& object = scene.CreateObject(std::move(name), &parent.GetTransform());
    object.AddComponent<Rectangle>(rectangle);
    object.GetTransform().SetLocalPosition({position, 0.0f});
    return object;
}

// A rounded panel with a thick outline and a drop shadow.
SceneObject& Panel(Scene& scene, SceneObject& parent, std::string name, const RectangleSettings& rectangle,
                   Vector2 position, const Colour& fill, float radius, bool raycastTarget = true)
{
    SceneObject& panel = Element(scene, parent, std::move(name), rectangle, position);
    // A sliced sprite keeps its corners at the given radius while the middle stretches, so one
    // rounded shape serves panels of different sizes.
    panel.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(radius),
                                            .colour = fill,
                                            .kind = ImageKind::Sliced,
                                            .raycastTarget = raycastTarget});
    panel.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = OUTLINE});
    panel.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = DROP});
    return panel;
}

SceneObject& Label(Scene& scene, SceneObject& parent, std::string name, const RectangleSettings& rectangle,
                   const TextSettings& settings, Vector2 position = Vector2(0.0f))
{
    SceneObject& label = Element(scene, parent, std::move(name), rectangle, position);
    // The settings are copied so that raycastTarget can be turned off whatever the caller asked
    // for. A caption lying over a button would otherwise be in the way of presses meant for the
    // button.
    TextSettings text = settings;
    text.raycastTarget = false;
    label.AddComponent<Text>(text);
    return label;
}

// White type with a plum outline and a drop shadow, for titles and buttons.
void Pop(SceneObject& label, float outline = 8.0f)
{
    label.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = outline});
    label.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = {0.0f, -8.0f}});
}

// A big button: a saturated rounded panel with a glossy top, white type, and a squash when pressed.
Button& MakeButton(Scene& scene, SceneObject& parent, std::string name, const RectangleSettings& rectangle,
                   Vector2 position, const Colour& colour, const std::string& caption)
{
    // Half the height as the radius gives fully round ends: 100 for the 200 high play button.
    // sizeDelta.y is taken as the height here and for the type size, so the rectangle must not be
    // anchored to stretch vertically.
    SceneObject& object = Panel(scene, parent, name, rectangle, position, colour, rectangle.sizeDelta.y * 0.5f);
    // Anchored to the upper half of the button and inset by 44 and 22: on a 560 by 200 button the
    // gloss is 516 by 78. It takes no raycasts, which leaves the panel's own image as the target.
    SceneObject& gloss = Element(scene, object, "Gloss",
                                 {.anchorMin = {0, 0.5f}, .anchorMax = {1, 1}, .sizeDelta = {-44, -22}}, {0, -6});
    gloss.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(rectangle.sizeDelta.y * 0.22f),
                                            .colour = {1, 1, 1, 0.22f},
                                            .kind = ImageKind::Sliced,
                                            .raycastTarget = false});
    // The caption is put between bold tags as it is, so markup inside it is read as markup. The
    // size follows the height: 84 on the play button, 67.2 on the OK button.
    SceneObject& label = Label(
        scene, object, "Caption", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
        {.text = "<b>" + caption + "</b>", .size = rectangle.sizeDelta.y * 0.42f, .colour = Ink::WHITE, .wrap = false},
        {0, 4});
    Pop(label, 7.0f);
    // The button sits on the panel object, so gloss and caption, being its children, squash along
    // with it. Pressed, it grows 6 % wider and 12 % flatter, as if its volume were kept.
    return object.AddComponent<Button>(SelectableSettings{
        .pressedTint = {0.88f, 0.88f, 0.88f, 1.0f}, .pressScale = {1.06f, 0.88f, 1.0f}, .releaseSeconds = 0.32f});
}

// Counts a ring down from 70 %, over and over, with the share written in its middle.
class TimerRing : public Component
{
public:
    TimerRing(Image& fill, Text& label) : m_fill(fill), m_label(label) {}
    void OnFrame() override
    {
        // The share falls by 0.05 a second, so a round takes 14 seconds: after 4 seconds it is 0.7
        // - 0.2 = 0.5 and the label reads 50. It never quite reaches 0 before starting again at
        // 0.7.
        const float share = 0.7f - std::fmod(GetScene().GetClock().Time() * 0.05f, 0.7f);
        m_fill->SetFillAmount(share);
        m_label->SetText(fmt::format("<b>{}</b>", static_cast<int>(std::lround(share * 100.0f))));
    }

private:
    Ref<Image> m_fill;
    Ref<Text> m_label;
};

// The pop-up's own behaviour: the clip event at the end of its outro hides it.
class PopUpPanel : public Component
{
public:
    PopUpPanel()
    {
        // The name must match the event that PopClip adds to the closing clip. That event is what
        // deactivates the pop-up.
        ExposeMethod("Hide", [this] { GetSceneObject().SetActive(false); });
    }
    void Open()
    {
        // The controller belongs to this same object, which is inactive while the pop-up is
        // hidden, so the object is activated before the clip is played.
        GetSceneObject().SetActive(true);
        GetComponent<AnimationController>()->Play("Intro");
    }
    // Only starts the outro. The object stays active for the 0.3 seconds of the clip, until its
    // event calls Hide.
    void Close() { GetComponent<AnimationController>()->Play("Outro"); }
};

// Taps the play button, then the pop-up's OK button, every few seconds, on a finger of its own; it stops for good
// once anyone else touches the screen.
class DemoFinger : public Component
{
public:
    // An id for the demo's own touches. OnFrame takes a touch with any other id for a real one, so
    // this number must differ from the ids that real touches use.
    static constexpr int FINGER = 7;
    static constexpr float CYCLE_SECONDS = 6.0f;

    DemoFinger(Button& play, Button& ok) : m_play(play), m_ok(ok) {}

    void OnFrame() override
    {
        Pointers& pointers = GetScene().GetPointers();
        for (const PointerState& touch : pointers.Touches())
        {
            // The demo's own presses may show up in this list too and must not stop it. Nothing
            // sets m_stopped back to false.
            if (touch.pointerId != FINGER)
            {
                m_stopped = true;
            }
        }
        if (m_stopped)
        {
            // A real touch can arrive between the demo's press and its release. The finger is let
            // go here, since Step no longer runs to do it and the button would stay held down.
            if (pointers.GetHeld(FINGER))
            {
                pointers.QueueRelease(FINGER, m_at);
            }
            return;
        }
        // The play button is tapped at 1.5 seconds and OK at 4.2, in that order because OK sits in
        // the pop-up that play opens. The cycle has to outlast the second release, at 4.4.
        const float t = std::fmod(GetScene().GetClock().Time(), CYCLE_SECONDS);
        Step(pointers, t, 1.5f, *m_play);
        Step(pointers, t, 4.2f, *m_ok);
    }

private:
    // Presses the button at `when` and lets go a fifth of a second later.
    void Step(Pointers& pointers, float t, float when, const Button& button)
    {
        // A window one frame long lets each action happen once per cycle without a flag. With
        // frames of 0.016, t = 1.490 is too early, 1.506 presses and 1.522 is past the window.
        // This relies on Time advancing by DeltaTime.
        const float frame = GetScene().GetClock().DeltaTime();
        if (t >= when && t < when + frame)
        {
            // The centre is looked up at the moment of the press, so it follows the current
            // layout. It is kept in m_at so that the release lands on the same point, even if the
            // button has changed shape meanwhile.
            m_at = button.GetSceneObject().GetComponent<Rectangle>()->PixelRect().Centre();
            pointers.QueuePress(FINGER, m_at);
        }
        // In a frame longer than 0.2 seconds both conditions can hold at once; the press is then
        // queued ahead of the release.
        if (t >= when + 0.2f && t < when + 0.2f + frame)
        {
            pointers.QueueRelease(FINGER, m_at);
        }
    }

    Ref<Button> m_play;
    Ref<Button> m_ok;
    Vector2 m_at{0.0f};
    bool m_stopped = false;
};

// Makes the pop-up's two clips, both 0.3 seconds long. The paths and the event name in it are tied
// to BuildUISample's object names and to PopUpPanel.
std::shared_ptr<AnimationClip> PopClip(const std::string& name, bool opening)
{
    auto clip = std::make_shared<AnimationClip>(name, 0.3f);
    // Opening pops past full size and settles; closing shrinks a little while it fades.
    const Curve scale = opening ? Curve::FromPoints({{0.0f, 0.6f}, {0.18f, 1.07f}, {0.3f, 1.0f}}, TangentMode::Smooth)
                                : Curve::FromPoints({{0.0f, 1.0f}, {0.3f, 0.75f}}, TangentMode::Flat);
    // Opening is fully opaque after 0.15 seconds, just before the scale peaks at 0.18, so the
    // overshoot is seen. Closing stays opaque for the first 0.05 seconds and reaches 0 as the clip
    // ends.
    const Curve alpha = opening ? Curve::Linear(0.0f, 0.0f, 0.15f, 1.0f) : Curve::Linear(0.05f, 1.0f, 0.3f, 0.0f);
    // "Card" is the child of the pop-up, not the text card of the same name on the canvas. The
    // same curve is given twice to keep both scaled axes in step.
    clip->AddCurves("Card", "scale", {scale, scale});
    clip->AddCurve("", "field:alpha", alpha);
    // Placed at the very end of the clip, so the fade is over before the object goes. In the
    // opening clip it would hide the pop-up as soon as it had popped in.
    if (!opening)
    {
        clip->AddEvent(0.3f, "Hide");
    }
    return clip;
}

// The 3D backdrop: table, cone, ball and an orbiting camera. It uses no canvas objects, so it can
// be changed apart from the UI.
void BuildScoop(Scene& scene)
{
    AddParlourLights(scene);
    SceneObject& table = scene.CreateObject("Table");
    auto tableMaterial = std::make_shared<Material>("Lit", "Gingham");
    tableMaterial->SetMainTexture(MakeGinghamTexture(Palette::MINT));
    tableMaterial->SetTextureScale(Material::MAIN_TEXTURE, {16.0f, 16.0f});
    auto& tableRenderer = table.AddComponent<MeshRenderer>();
    tableRenderer.SetMesh(MeshBuilder::Cylinder({.radius = 8.0f, .height = 0.4f, .segments = 96}));
    tableRenderer.SetSharedMaterial(tableMaterial);
    table.GetTransform().SetLocalPosition({0.0f, -0.2f, 0.0f});

    SceneObject& cone = scene.CreateObject("Cone");
    auto coneMaterial = std::make_shared<Material>("Lit", "Wafer");
    coneMaterial->SetColour(Material::COLOUR, {0.87f, 0.62f, 0.33f, 1.0f});
    auto& coneRenderer = cone.AddComponent<MeshRenderer>();
    // The negative height turns the cone point down. Placed at 0.75, half its height, a centred
    // cone stands with its tip at y = 0 and its rim at 1.5.
    coneRenderer.SetMesh(MeshBuilder::Cone({.radius = 0.5f, .height = -1.5f, .segments = 48}));
    coneRenderer.SetSharedMaterial(coneMaterial);
    cone.GetTransform().SetLocalPosition({0.0f, 0.75f, 0.0f});

    SceneObject& ball = scene.CreateObject("Scoop");
    auto ballMaterial = std::make_shared<Material>("Lit", "Strawberry Swirl");
    ballMaterial->SetMainTexture(MakeSwirlTexture(Palette::STRAWBERRY, Palette::VANILLA));
    ballMaterial->SetFloat("_Gloss", 0.45f);
    ballMaterial->SetFloat("_Sheen", 0.8f);
    auto& ballRenderer = ball.AddComponent<MeshRenderer>();
    ballRenderer.SetMesh(MeshBuilder::Sphere({.radius = 0.62f, .segments = 64, .rings = 32}));
    ballRenderer.SetSharedMaterial(ballMaterial);
    // The ball's lowest point is 1.95 - 0.62 = 1.33, below a rim at 1.5, so it looks seated in the
    // cone rather than balanced on it.
    ball.GetTransform().SetLocalPosition({0.0f, 1.95f, 0.0f});
    AddContactShadow(scene, {0.0f, 0.0f, 0.0f}, 0.7f);

    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(40.0f);
    camera.SetClearColour(Palette::SKY);
    cameraObject.AddComponent<OrbitingCamera>(OrbitingCamera::Settings{
        .target = {0.0f, 1.45f, 0.0f}, .radius = 7.0f, .height = 3.2f, .degreesPerSecond = 10.0f});
}

} // namespace

// Builds the scene first, then the canvas from back to front: later siblings lie over earlier
// ones, which the timer's hole and the pop-up depend on. The listeners and the demo finger come
// last, as they need the finished buttons.
void BuildUISample(Scene& scene)
{
    BuildScoop(scene);

    SceneObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<CanvasScaler>();
    canvasObject.AddComponent<Canvas>();

    // Title over the sky.
    SceneObject& title = Label(scene, canvasObject, "Title",
                               {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 180}},
                               {.text = "<b>Scoops!</b>", .size = 130, .colour = Ink::WHITE, .wrap = false}, {0, -70});
    Pop(title, 12.0f);

    // A card with a line in each font, stacked by a layout group.
    SceneObject& card =
        Panel(scene, canvasObject, "Card",
              {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pivot = {0.5f, 1}, .sizeDelta = {940, 100}}, {0, -280},
              Ink::WHITE, 44);
    // The padding leaves 940 - 80 = 860 for the width of the lines. The group controls the
    // children's width and height, so the sizes given to the two labels below are not the final
    // ones.
    card.AddComponent<VerticalLayoutGroup>(
        VerticalLayoutSettings{.padding = {.left = 40, .right = 40, .top = 34, .bottom = 34},
                               .spacing = 14,
                               .childAlignment = Alignment::Top,
                               .controlChildWidth = true,
                               .controlChildHeight = true,
                               .fitHeightToChildren = true});
    Label(scene, card, "Rounded", {.sizeDelta = {100, 60}},
          {.text = "Three <b>scoops</b> of <colour=#FF5A8F><b>strawberry</b></colour>, <i>please!</i>",
           .size = 54,
           .colour = Ink::PLUM});
    // The escapes are a star, a middle dot and a tick, shown here in the plain font.
    Label(scene, card, "Plain", {.sizeDelta = {100, 50}},
          {.text = "DejaVu Sans  \u2605 4.9  \u00B7  1 234 cones \u2713",
           .font = Font::Plain(),
           .size = 40,
           .colour = {0.42f, 0.33f, 0.46f, 1.0f}});

    // Bottom row: the timer ring and the play button.
    SceneObject& ring = Element(scene, canvasObject, "Timer",
                                {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .sizeDelta = {230, 230}}, {-330, 260});
    ring.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::Circle(115), .colour = Ink::WHITE});
    ring.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = OUTLINE});
    ring.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = DROP});
    SceneObject& track =
        Element(scene, ring, "Track", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-30, -30}});
    track.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::Circle(100), .colour = Ink::TRACK});
    SceneObject& fill = Element(scene, track, "Fill", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    // A whole disc filled clockwise or back from the top, not a ring. The amount and the "70" in
    // the label match the share TimerRing starts from, which then replaces both on every frame.
    Image& fillImage = fill.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::Circle(100),
                                                              .colour = Ink::TEAL,
                                                              .kind = ImageKind::Filled,
                                                              .fillMethod = FillMethod::Radial360,
                                                              .fillOrigin = FillOrigin::Top,
                                                              .fillAmount = 0.7f});
    // Created after the fill and on the same parent, so that it covers the middle of the disc. The
    // other way round the fill would hide it.
    SceneObject& hole =
        Element(scene, track, "Hole", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-64, -64}});
    hole.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::Circle(70), .colour = Ink::WHITE});
    SceneObject& percent = Label(scene, hole, "Share", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                                 {.text = "<b>70</b>", .size = 58, .colour = Ink::PLUM, .wrap = false});
    // Label gives its object a Text, so the component looked up here is present and can be
    // dereferenced.
    ring.AddComponent<TimerRing>(fillImage, *percent.GetComponent<Text>());

    Button& play = MakeButton(scene, canvasObject, "Play",
                              {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .sizeDelta = {560, 200}}, {150, 260},
                              Ink::PINK, "PLAY");

    // The pop-up: a dimmed screen that swallows presses, and a card that pops in.
    SceneObject& popUp =
        Element(scene, canvasObject, "PopUp", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    popUp.AddComponent<Group>();
    SceneObject& dim = Element(scene, popUp, "Dim", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    // Raycasts are not turned off here, unlike on the gloss and the header: this image has to
    // catch presses before they reach the play button behind it.
    dim.AddComponent<Image>(ImageSettings{.colour = {0.18f, 0.08f, 0.22f, 0.5f}});
    // The clips find this object by the name "Card"; renaming it means changing PopClip as well.
    SceneObject& popUpCard = Panel(scene, popUp, "Card", {.sizeDelta = {880, 860}}, {0, 40}, Ink::WHITE, 64);
    // The header is a square-cornered strip across the full width, so the mask cuts it to the
    // card's corners. Its radius must equal the 64 given to the panel.
    popUpCard.AddComponent<Mask>(MaskSettings{.shape = MaskShape::RoundedRectangle, .cornerRadius = 64});
    SceneObject& header =
        Element(scene, popUpCard, "Header",
                {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 210}});
    header.AddComponent<Image>(ImageSettings{.colour = Ink::PINK_DARK, .raycastTarget = false});
    SceneObject& headerText =
        Label(scene, header, "Heading", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
              {.text = "<b>Great job!</b>", .size = 92, .colour = Ink::WHITE, .wrap = false}, {0, 4});
    Pop(headerText, 8.0f);
    SceneObject& stars =
        Label(scene, popUpCard, "Stars", {.sizeDelta = {700, 150}},
              {.text = "\u2605\u2605\u2605", .size = 130, .colour = Ink::GOLD, .wrap = false}, {0, 110});
    Pop(stars, 6.0f);
    Label(scene, popUpCard, "Body", {.sizeDelta = {740, 200}},
          {.text = "The customer loved your <b>three scoops</b> of strawberry. Keep the cones coming!",
           .size = 46,
           .colour = Ink::PLUM,
           .bestFit = true,
           .bestFitMinSize = 24,
           .bestFitMaxSize = 50},
          {0, -90});
    // A child of the card, so it scales with it during the intro and outro.
    Button& ok =
        MakeButton(scene, popUpCard, "OK", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .sizeDelta = {400, 160}},
                   {0, 130}, Ink::GREEN, "OK");

    auto& animator = popUp.AddComponent<AnimationController>();
    animator.AddState({"Intro", PopClip("Intro", true)});
    animator.AddState({"Outro", PopClip("Outro", false)});
    animator.SetDefaultState("");
    // The listeners capture this reference by value, because they are called long after the local
    // variable has gone.
    const Ref<PopUpPanel> panel = popUp.AddComponent<PopUpPanel>();
    play.AddClickedListener([panel] { panel->Open(); });
    ok.AddClickedListener([panel] { panel->Close(); });
    // Hidden only after the whole pop-up has been put together; the first click on play activates
    // it through Open.
    popUp.SetActive(false);

    // Sits on the canvas and not on the pop-up, so that it goes on running while the pop-up is
    // inactive.
    canvasObject.AddComponent<DemoFinger>(play, ok);
}

} // namespace Samples
