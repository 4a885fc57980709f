// The level-complete screen: a pink ribbon banner "Level complete!" at the top and three star slots under it, the
// middle one raised and larger, over a slowly turning shine. The screen's animator pops the banner and the slots in
// and then the golden stars one after another. Below the customer stays in view to react. The results pop-up (the
// player's cone and the stars on a card) is in the template, hidden: the flow does not show it.
#include "content/Screens/Screens.h"

#include "content/Screens/ScreenArt.h"
#include "content/Screens/ScreenClips.h"
#include "content/UI/UIKit.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/ShapeSprites.h"
#include "Engine/UI/Text.h"
#include "Game/UI/LevelCompleteScreen.h"

#include <array>

namespace Content
{

using namespace Engine;
using namespace Engine::UI;
using namespace Content::UIKit;

namespace
{

constexpr float BANNER_FROM_TOP = 330.0f;
constexpr float STARS_FROM_TOP = 680.0f;
// The slots' places and sizes, the middle one raised.
const std::array<Vector2, 3> SLOT_POSITIONS{Vector2{-300.0f, -20.0f}, Vector2{0.0f, 40.0f}, Vector2{300.0f, -20.0f}};
const std::array<float, 3> SLOT_SIZES{260.0f, 320.0f, 260.0f};

// A star slot: the empty star, the burst that flashes when the gold star lands, and the gold star (out at first).
void StarSlot(SceneObject& parent, int index, Vector2 position, float size)
{
    SceneObject& slot = Element(parent, "Slot" + std::to_string(index), {.sizeDelta = {size, size}}, position);
    slot.GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    ScreenArt::Star(slot, "Empty", size, false);
    Element(slot, "Burst", {.sizeDelta = {size, size}})
        .AddComponent<Image>(ImageSettings{
            .sprite = ScreenArt::RingSprite(), .colour = {1.0f, 0.9f, 0.4f, 0.0f}, .raycastTarget = false});
    ScreenArt::Star(slot, "Gold", size, true).GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
}

// Soft rays behind the stars, turning slowly: bright round the stars and fading outwards (a long faint ray with a
// short brighter one over it), so that they light the stars without veiling the customer's face below them.
void Shine(SceneObject& parent)
{
    SceneObject& shine = Element(parent, "Shine", {.sizeDelta = {900, 900}}, {0.0f, 20.0f});
    shine.GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    constexpr int RAYS = 12;
    struct Layer
    {
        float width, length, alpha;
    };
    constexpr std::array<Layer, 2> LAYERS{Layer{60.0f, 700.0f, 0.12f}, Layer{44.0f, 380.0f, 0.2f}};
    for (int i = 0; i < RAYS; ++i)
    {
        for (std::size_t layer = 0; layer < LAYERS.size(); ++layer)
        {
            const Layer& look = LAYERS[layer];
            SceneObject& ray = Element(shine, "Ray" + std::to_string(i) + (layer == 0 ? "" : "Core"),
                                       {.sizeDelta = {look.width, look.length}});
            ray.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f / RAYS * static_cast<float>(i)});
            ray.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(look.width * 0.5f),
                                                  .colour = {1.0f, 0.95f, 0.7f, look.alpha},
                                                  .kind = ImageKind::Sliced,
                                                  .raycastTarget = false});
        }
    }
    auto& controller = shine.AddComponent<AnimationController>();
    const auto spin = ScreenClips::SpinClip(24.0f);
    controller.AddState({.name = spin->Name(), .clip = spin});
}

// The confetti, thrown by the star states from behind the stars; each piece waits out of sight (scale 0).
void Confetti(SceneObject& root)
{
    SceneObject& confetti =
        Element(root, "Confetti", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .sizeDelta = {10, 10}},
                {0.0f, -STARS_FROM_TOP});
    const std::array<Colour, 5> colours{Ink::PINK, Ink::MINT, Ink::GOLD, Colour{0.55f, 0.7f, 1.0f, 1.0f},
                                        Colour{1.0f, 0.55f, 0.3f, 1.0f}};
    for (int i = 0; i < ScreenClips::CONFETTI_PIECES; ++i)
    {
        // Strips and squares in turn.
        const Vector2 size = i % 3 == 0 ? Vector2{30.0f, 30.0f} : Vector2{20.0f, 44.0f};
        SceneObject& piece = Element(confetti, "Piece" + std::to_string(i), {.sizeDelta = size});
        piece.GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
        piece.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(6.0f),
                                                .colour = colours[static_cast<size_t>(i) % colours.size()],
                                                .kind = ImageKind::Sliced,
                                                .raycastTarget = false});
    }
}

// A ribbon: a band with folded tails tucked behind both ends.
SceneObject& Banner(SceneObject& root, const std::string& caption)
{
    SceneObject& banner =
        Element(root, "Banner", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .sizeDelta = {790, 190}},
                {0.0f, -BANNER_FROM_TOP});
    banner.GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    for (const float side : {-1.0f, 1.0f})
    {
        SceneObject& tail = Panel(banner, side < 0 ? "TailLeft" : "TailRight", {.sizeDelta = {220, 150}},
                                  {side * 350.0f, -42.0f}, Ink::PINK_DARK, 26.0f);
        tail.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, side * -8.0f});
        tail.GetComponent<Image>()->SetRaycastTarget(false);
        // The notch cut into the tail's end, as a wedge of the plum outline colour.
        SceneObject& notch = Element(tail, "Notch", {.sizeDelta = {90, 90}}, {side * 102.0f, 0.0f});
        notch.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, side * 90.0f});
        notch.AddComponent<Image>(
            ImageSettings{.sprite = ScreenArt::TriangleSprite(), .colour = Ink::PLUM, .raycastTarget = false});
    }
    SceneObject& band = Panel(banner, "Band", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                              Vector2(0.0f), Ink::PINK, 48.0f);
    band.GetComponent<Image>()->SetRaycastTarget(false);
    SceneObject& gloss =
        Element(band, "Gloss", {.anchorMin = {0, 0.55f}, .anchorMax = {1, 1}, .sizeDelta = {-60, -26}}, {0.0f, -8.0f});
    gloss.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(30.0f),
                                            .colour = {1, 1, 1, 0.2f},
                                            .kind = ImageKind::Sliced,
                                            .raycastTarget = false});
    Text& text = Label(band, "Caption", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                       {.text = caption, .size = 96, .colour = Ink::WHITE, .wrap = false, .bold = true}, {0, 6});
    Pop(text.GetSceneObject(), 11.0f);
    return banner;
}

// The hidden results pop-up: the player's cone on a card with the stars under it.
struct ResultsPopUp
{
    SceneObject* root = nullptr;
    VLCore::UIAnimator* animator = nullptr;
    RawImage* playerImage = nullptr;
};

ResultsPopUp MakeResultsPopUp(SceneObject& root)
{
    SceneObject& popUp = root.GetScene().CreateObject("ComparisonPopup", &root.GetTransform(), false);
    SceneObject& card = PopUpFrame(popUp, "You earned", {860, 1060}, Ink::MINT);
    SceneObject& frame =
        Panel(card, "PictureFrame", {.sizeDelta = {520, 520}}, {0.0f, 90.0f}, Colour{1.0f, 0.95f, 0.88f, 1.0f}, 40.0f);
    frame.GetComponent<Image>()->SetRaycastTarget(false);
    SceneObject& picture =
        Element(frame, "PlayerImage", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-40, -40}});
    RawImage& playerImage = picture.AddComponent<RawImage>(RawImageSettings{.raycastTarget = false});
    SceneObject& stars = Element(card, "Stars", {.sizeDelta = {700, 200}}, {0.0f, -330.0f});
    for (int i = 0; i < 3; ++i)
    {
        StarSlot(stars, i, {SLOT_POSITIONS[static_cast<size_t>(i)].x * 0.7f, 0.0f}, 170.0f);
        // The card's slots are always up; only the gold stars pop.
        stars.GetTransform().GetChild(i).SetLocalScale(Vector3(1.0f));
    }

    auto& controller = popUp.AddComponent<AnimationController>();
    std::vector<VLCore::UIAnimState> states;
    for (const auto& clip : ScreenClips::ResultsPopUpClips())
    {
        controller.AddState({.name = clip->Name(), .clip = clip});
        states.push_back({.animationName = clip->Name()});
    }
    controller.SetDefaultState("");
    auto& animator = popUp.AddComponent<VLCore::UIAnimator>(
        VLCore::UIAnimator::Settings{.animStates = std::move(states), .animator = &controller});
    return {.root = &popUp, .animator = &animator, .playerImage = &playerImage};
}

} // namespace

std::shared_ptr<const Template> MakeLevelCompleteScreenTemplate()
{
    return std::make_shared<const Template>(
        "LevelCompleteScreen",
        [](SceneObject& root)
        {
            root.AddComponent<Rectangle>(
                RectangleSettings{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});

            SceneObject& stars =
                Element(root, "Stars", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .sizeDelta = {900, 320}},
                        {0.0f, -STARS_FROM_TOP});
            Shine(stars);
            for (int i = 0; i < 3; ++i)
            {
                StarSlot(stars, i, SLOT_POSITIONS[static_cast<size_t>(i)], SLOT_SIZES[static_cast<size_t>(i)]);
            }
            Banner(root, "Level complete!");
            // Over the banner and the stars: thrown towards the player.
            Confetti(root);
            const ResultsPopUp results = MakeResultsPopUp(root);

            // The screen's animator: its states pop the banner and the stars in.
            auto& controller = root.AddComponent<AnimationController>();
            std::vector<VLCore::UIAnimState> states;
            const std::array<const char*, 3> names{LevelCompleteScreen::ANIM_LEVELCOMPLETE_1STAR,
                                                   LevelCompleteScreen::ANIM_LEVELCOMPLETE_2STARS,
                                                   LevelCompleteScreen::ANIM_LEVELCOMPLETE_3STARS};
            for (int count = 1; count <= 3; ++count)
            {
                const char* name = names[static_cast<size_t>(count - 1)];
                controller.AddState({.name = name, .clip = ScreenClips::LevelCompleteClip(name, count)});
                states.push_back({.animationName = name});
            }
            controller.SetDefaultState("");
            auto& animator = root.AddComponent<VLCore::UIAnimator>(
                VLCore::UIAnimator::Settings{.animStates = std::move(states), .animator = &controller});

            root.AddComponent<LevelCompleteScreen>(LevelCompleteScreen::Settings{
                .comparisonPopup = results.root,
                .animator = &animator,
                .popUpAnimator = results.animator,
                .playerImage = results.playerImage,
            });
        });
}

} // namespace Content
