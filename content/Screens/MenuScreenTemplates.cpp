// The two screens of the screen table that the game's own flow never shows. The game-over screen is a card over the
// dimmed parlour with a melted scoop and a "Try again" button (bound to ResetGame). The level-select screen is a
// full page of level bubbles over a pastel backdrop: finished levels in mint with a tick, the next level in pink and
// larger, later ones greyed out with a lock, and a back button (bound to the screen's back operation).
#include "content/Screens/Screens.h"

#include "content/Screens/ScreenArt.h"
#include "content/Screens/ScreenClips.h"
#include "content/UI/UIKit.h"

#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/Vorlen.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/ShapeSprites.h"
#include "Engine/UI/Text.h"
#include "Game/UI/GameOverScreen.h"
#include "Game/UI/LevelSelectScreen.h"

#include <string>

namespace Content
{

using namespace Engine;
using namespace Engine::UI;
using namespace Content::UIKit;

namespace
{

const Colour BACKDROP{0.8f, 0.95f, 0.9f, 1.0f};
// White at 35 % opacity, so each spot lightens the backdrop's own colour and follows it when
// BACKDROP changes.
const Colour BACKDROP_SPOTS{1.0f, 1.0f, 1.0f, 0.35f};
const Colour LOCKED{0.82f, 0.78f, 0.84f, 1.0f};
// The darker partner of LOCKED: outline, number and padlock of a locked bubble share it, so the
// three read as one muted drawing on the paler disc.
const Colour LOCKED_INK{0.55f, 0.5f, 0.58f, 1.0f};
const Colour STRAWBERRY{1.0f, 0.72f, 0.78f, 1.0f};

// Pictures made here never take presses. Pass sliced when the sprite has to stretch to a box of
// another shape without distorting its corners; the default suits a sprite whose box already has
// its proportions.
Image& Fill(SceneObject& object, std::shared_ptr<const Sprite> sprite, const Colour& colour, bool sliced = false)
{
    return object.AddComponent<Image>(ImageSettings{.sprite = std::move(sprite),
                                                    .colour = colour,
                                                    .kind = sliced ? ImageKind::Sliced : ImageKind::Simple,
                                                    .raycastTarget = false});
}

// Gives the object its own controller with a single state. The state and the default both take the
// clip's name, so they cannot drift apart, and the clip starts without any code having to play it.
void PlayOnShow(SceneObject& object, const std::shared_ptr<AnimationClip>& clip)
{
    auto& controller = object.AddComponent<AnimationController>();
    controller.AddState({.name = clip->Name(), .clip = clip});
    controller.SetDefaultState(clip->Name());
}

// A scoop of strawberry melting over the rim of a cone lying on its side, with a sad little face.
void MeltedScoop(SceneObject& card)
{
    SceneObject& art = Element(card, "MeltedScoop", {.sizeDelta = {420, 300}}, {0.0f, 110.0f});
    // Positions are measured from the middle of the 420 × 300 box. Each corner radius is half the
    // piece's shorter side (90 gives 45, 70 gives 35), which rounds the ends fully, so the drips
    // look liquid.
    const std::vector<ScreenArt::Piece> puddle{
        {.size = {380, 90}, .position = {0, -100}, .cornerRadius = 45},
        {.size = {230, 200}, .position = {-20, -20}, .cornerRadius = 100},
        {.size = {70, 120}, .position = {110, -70}, .cornerRadius = 35},
        {.size = {60, 90}, .position = {-150, -80}, .cornerRadius = 30},
    };
    SceneObject& melt = ScreenArt::Silhouette(art, "Melt", puddle, {420, 300}, STRAWBERRY, 8.0f);
    // The eyes lie 44 either side of x = -20, at -64 and 24. That is the centre of the large body
    // piece and of the mouth too, so moving the face means changing all three.
    for (const float side : {-1.0f, 1.0f})
    {
        SceneObject& eye =
            Element(melt, side < 0 ? "EyeLeft" : "EyeRight", {.sizeDelta = {26, 34}}, {-20.0f + side * 44.0f, -4.0f});
        // The circle is 26 across but the box is 34 high: slicing stretches only the middle, which
        // makes an upright capsule.
        Fill(eye, ShapeSprites::Circle(13.0f), Ink::PLUM, true);
    }
    // A frown: the upper half of a ring.
    SceneObject& mouth = Element(melt, "Mouth", {.sizeDelta = {70, 70}}, {-20.0f, -72.0f});
    // Filling from the top by half keeps the arch between y = -72 and y = -37; filling from the
    // bottom would turn the frown into a smile.
    mouth.AddComponent<Image>(ImageSettings{.sprite = ScreenArt::RingSprite(),
                                            .colour = Ink::PLUM,
                                            .kind = ImageKind::Filled,
                                            .fillMethod = FillMethod::Vertical,
                                            .fillOrigin = FillOrigin::Top,
                                            .fillAmount = 0.5f,
                                            .raycastTarget = false});
}

} // namespace

// The builder captures nothing, so every object built from this template is independent of the
// others.
std::shared_ptr<const Template> MakeGameOverScreenTemplate()
{
    return std::make_shared<const Template>(
        "GameOverScreen",
        [](SceneObject& root)
        {
            root.AddComponent<Rectangle>(
                RectangleSettings{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
            SceneObject& frame = root.GetScene().CreateObject("Frame", &root.GetTransform());
            SceneObject& card = PopUpFrame(frame, "Oh no!", {880, 1000}, Ink::PINK_DARK);
            MeltedScoop(card);
            Label(card, "Message", {.sizeDelta = {740, 170}},
                  {.text = "The ice cream melted before the customer got it.",
                   .size = 50,
                   .colour = Ink::PLUM,
                   .lineSpacing = 1.1f},
                  {0.0f, -140.0f});
            // The screen component has to exist before the button, because Bind takes it as the
            // target of the click.
            auto& screen = root.AddComponent<GameOverScreen>();
            BigButton(card, "TryAgainButton", {.sizeDelta = {560, 170}}, {0.0f, -360.0f}, Ink::GREEN, "Try again")
                .Bind(ButtonEvent::Clicked, screen, GameOverScreen::RESET_GAME_METHOD);
            // The intro is played on the frame and not on the root, which keeps the root's
            // stretched rectangle out of the animation.
            PlayOnShow(frame, CardClip("Intro", true));
        });
}

// The saved level count is read when the builder runs, not when the template is made, so the
// bubbles show the progress at the moment of building.
std::shared_ptr<const Template> MakeLevelSelectScreenTemplate()
{
    return std::make_shared<const Template>(
        "LevelSelectScreen",
        [](SceneObject& root)
        {
            root.AddComponent<Rectangle>(
                RectangleSettings{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
            // The page covers the parlour and takes every press that misses a button.
            SceneObject& backdrop = FullScreen(root, "Backdrop");
            // Added directly and not through Fill, which would switch raycastTarget off and let
            // presses through to what lies behind the page.
            backdrop.AddComponent<Image>(ImageSettings{.colour = BACKDROP});
            // Big soft spots on the backdrop, like sprinkles seen up close.
            const Vector2 spots[] = {{-380, 760}, {330, 620}, {-260, 140}, {420, -120}, {-420, -560}, {250, -820}};
            int spotIndex = 0;
            for (const Vector2 spot : spots)
            {
                SceneObject& object =
                    Element(backdrop, "Spot" + std::to_string(spotIndex++), {.sizeDelta = {200, 200}}, spot);
                Fill(object, ShapeSprites::Circle(100.0f), BACKDROP_SPOTS);
            }

            SceneObject& title =
                Panel(root, "Title", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .sizeDelta = {620, 170}},
                      {0.0f, -210.0f}, Ink::PINK, 85.0f);
            // A press on the title falls through to the backdrop.
            title.GetComponent<Image>()->SetRaycastTarget(false);
            Text& heading =
                Label(title, "Heading", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                      {.text = "Levels", .size = 100, .colour = Ink::WHITE, .wrap = false, .bold = true}, {0, 6});
            Pop(heading.GetSceneObject(), 11.0f);

            // How far the player has come, when the save data is there to tell (not while the template's own model is
            // built for inspection before start-up).
            const int played =
                VLCore::Cantrel::Core() != nullptr ? VLCore::Vorlen::GetInt("total_played_levels", 0) : 0;
            // Twenty levels in a grid of 880 × 1100. STEP must stay above the largest bubble, 190,
            // or neighbours could touch; beside an ordinary bubble of 168 the large one leaves a
            // gap of 41.
            constexpr int COLUMNS = 4;
            constexpr int ROWS = 5;
            constexpr float STEP = 220.0f;
            SceneObject& grid = Element(root, "Grid", {.sizeDelta = {COLUMNS * STEP, ROWS * STEP}}, {0.0f, -20.0f});
            for (int i = 0; i < COLUMNS * ROWS; ++i)
            {
                // With played = 6, levels 1 to 6 are done, level 7 is next and 8 to 20 are locked.
                // At 0 the first level is next; from 20 upwards all are done and none is next.
                const bool done = i < played;
                const bool next = i == played;
                const float size = next ? 190.0f : 168.0f;
                // Centres the grid on its parent and fills it row by row from the top left. Index
                // 0 lands at (-330, 440); index 6 is column 2, row 1, at (110, 220). The row
                // relies on the integer division happening before the cast to float.
                const Vector2 at{(static_cast<float>(i % COLUMNS) - (COLUMNS - 1) * 0.5f) * STEP,
                                 ((ROWS - 1) * 0.5f - static_cast<float>(i / COLUMNS)) * STEP};
                SceneObject& bubble = Element(grid, "Level" + std::to_string(i + 1), {.sizeDelta = {size, size}}, at);
                Fill(bubble, ShapeSprites::Circle(size * 0.5f), done ? Ink::MINT : next ? Ink::PINK : LOCKED);
                bubble.AddComponent<Outline>(
                    OutlineSettings{.colour = done || next ? Ink::PLUM : LOCKED_INK, .thickness = 8.0f});
                bubble.AddComponent<Shadow>(ShadowSettings{.colour = Ink::SHADOW, .offset = {0.0f, -10.0f}});
                // A finished level's number sits 10 higher than the others to make room for the
                // star below it.
                Text& number = Label(bubble, "Number", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                                     {.text = std::to_string(i + 1),
                                      .size = next ? 84.0f : 72.0f,
                                      .colour = done || next ? Ink::WHITE : LOCKED_INK,
                                      .wrap = false,
                                      .bold = true},
                                     {0.0f, done ? 14.0f : 4.0f});
                if (done || next)
                {
                    Pop(number.GetSceneObject(), 7.0f);
                }
                if (next)
                {
                    // At most one bubble matches the played count, so no more than one pulses and
                    // draws the eye.
                    PlayOnShow(bubble, ScreenClips::PulseClip("Pulse", 0.06f, 1.2f));
                }
                if (done)
                {
                    // The star, 64 high and centred at -58, reaches down to -90, just past the
                    // disc's edge at -84, like a badge pinned to the rim.
                    ScreenArt::Star(bubble, "Star", 64.0f, true).GetTransform().SetLocalPosition({0.0f, -58.0f, 0.0f});
                }
                else if (!next)
                {
                    // A small padlock in the corner.
                    SceneObject& lock = Element(bubble, "Lock", {.sizeDelta = {60, 70}}, {54.0f, -54.0f});
                    // The ring spans y = -8 to 36 and the body -34 to 10. The body, added second
                    // in the same colour, closes the ring's lower part, so only the arch above it
                    // shows as the shackle.
                    Fill(Element(lock, "Shackle", {.sizeDelta = {44, 44}}, {0.0f, 14.0f}), ScreenArt::RingSprite(),
                         LOCKED_INK);
                    Fill(Element(lock, "Body", {.sizeDelta = {56, 44}}, {0.0f, -12.0f}),
                         ShapeSprites::RoundedRectangle(10.0f), LOCKED_INK, true);
                }
            }

            // Added ahead of the back button, which needs it as its click target. The method bound
            // is the one declared on the base Screen class, not one special to this screen.
            auto& screen = root.AddComponent<LevelSelectScreen>();
            BigButton(root, "BackButton", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .sizeDelta = {440, 160}},
                      {0.0f, 200.0f}, Ink::PINK_DARK, "Back")
                .Bind(ButtonEvent::Clicked, screen, VLUserInterface::Screen::ON_BACK_PRESSED_METHOD);
        });
}

} // namespace Content
