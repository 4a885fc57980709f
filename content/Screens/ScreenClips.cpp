/*
 * Builds the keyframe clips that move the screens' buttons, finger hints, pop-ups and
 * level-complete celebration. Each builder works out key times and values from its arguments and
 * constants, adds them as curves and returns a new clip; no state is kept between calls. Curves
 * find their targets by path, with an empty path for the animated object itself, so the scene
 * objects must carry the names used here, such as "Ftue", "Face" or "Stars/Slot0/Gold". The
 * celebration's star times, confetti and total length all derive from one set of constants, so a
 * change to one of them moves the rest along.
 */
#include "content/Screens/ScreenClips.h"

#include "content/Animation/ClipCurves.h"
#include "Engine/Animation/Curve.h"
#include "Game/UI/GameScreen.h"
#include "Game/UI/LevelCompleteScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Content::ScreenClips
{

using namespace Engine;

namespace
{

using namespace ClipCurves;

// Only x and y are given curves. Separate ones let a shape squash, wide while it is low.
void Scale(AnimationClip& clip, const std::string& path, const Curve& x, const Curve& y)
{
    clip.AddCurves(path, "scale", {x, y});
}
void Scale(AnimationClip& clip, const std::string& path, const Curve& both)
{
    Scale(clip, path, both, both);
}

// From nothing past full size and back, starting at `start`.
Points PopPoints(float start)
{
    // The keys stay in time order only while POP_IN_SECONDS is more than 0.22.
    return {{start, 0.0f}, {start + 0.22f, 1.12f}, {start + POP_IN_SECONDS, 1.0f}};
}

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, bool loop = false)
{
    return std::make_shared<AnimationClip>(name, length, loop);
}

} // namespace

// All four clips set the scale, whether the button can be pressed and whether "Ftue" shows.
// Whichever one plays therefore settles the whole state, and none relies on what the one before it
// left behind.
std::vector<std::shared_ptr<AnimationClip>> DoneButtonClips()
{
    std::vector<std::shared_ptr<AnimationClip>> clips;
    {
        auto clip = Clip(GameScreen::ANIM_INTRO, POP_IN_SECONDS);
        Scale(*clip, "", Flowing(PopPoints(0.0f)));
        clip->AddCurve("", "field:interactable", Hold(POP_IN_SECONDS, 1.0f));
        clip->AddCurve("Ftue", "active", Hold(POP_IN_SECONDS, 0.0f));
        clips.push_back(clip);
    }
    {
        // Pops in like "Intro", then keeps swelling gently to draw the eye, with the pointing hand beside it.
        auto clip = Clip(GameScreen::ANIM_DONEFTUE, DONE_FTUE_SECONDS);
        Points points = PopPoints(0.0f);
        constexpr float BEAT = 0.9f;
        // Each pass adds one swell: the peak half a beat before t, back at rest on t. The
        // condition leaves at least one whole beat at rest before the clip ends, and a clip too
        // short for that gets no swells at all.
        for (float t = POP_IN_SECONDS + BEAT; t + BEAT <= DONE_FTUE_SECONDS; t += BEAT)
        {
            points.push_back({t - BEAT * 0.5f, 1.08f});
            points.push_back({t, 1.0f});
        }
        Scale(*clip, "", Flowing(points));
        clip->AddCurve("", "field:interactable", Hold(DONE_FTUE_SECONDS, 1.0f));
        clip->AddCurve("Ftue", "active", Hold(DONE_FTUE_SECONDS, 1.0f));
        clips.push_back(clip);
    }
    {
        // A little swell, then it shrinks away.
        constexpr float LENGTH = 0.26f;
        auto clip = Clip(GameScreen::ANIM_OUTRO, LENGTH);
        Scale(*clip, "", Flowing({{0.0f, 1.0f}, {0.08f, 1.1f}, {LENGTH, 0.0f}}));
        // Off from the first key, so the button stops taking presses before it has visibly shrunk.
        clip->AddCurve("", "field:interactable", Hold(LENGTH, 0.0f));
        clip->AddCurve("Ftue", "active", Hold(LENGTH, 0.0f));
        clips.push_back(clip);
    }
    {
        // Pressed: squashes wide and low, springs back past its shape and rests, no longer pressable until it
        // comes in again.
        constexpr float LENGTH = 0.34f;
        auto clip = Clip(GameScreen::ANIM_STATIC, LENGTH);
        // Width and height move in opposition: 1.12 by 0.84 at the squash, then 0.95 by 1.05 on
        // the rebound, which keeps the area roughly constant.
        Scale(*clip, "", Flowing({{0.0f, 1.0f}, {0.08f, 1.12f}, {0.2f, 0.95f}, {LENGTH, 1.0f}}),
              Flowing({{0.0f, 1.0f}, {0.08f, 0.84f}, {0.2f, 1.05f}, {LENGTH, 1.0f}}));
        clip->AddCurve("", "field:interactable", Hold(LENGTH, 0.0f));
        clip->AddCurve("Ftue", "active", Hold(LENGTH, 0.0f));
        clips.push_back(clip);
    }
    return clips;
}

std::vector<std::shared_ptr<AnimationClip>> UndoButtonClips()
{
    // The undo button follows the done button a beat later, so the two do not pop as one.
    constexpr float DELAY = 0.08f;
    auto intro = Clip(GameScreen::ANIM_INTRO, DELAY + POP_IN_SECONDS);
    Scale(*intro, "", Flowing(PopPoints(DELAY)));
    // The press switch sits on the "Face" child here, while the scale runs on the root; the done
    // button has both on its root.
    intro->AddCurve("Face", "field:interactable", Hold(DELAY + POP_IN_SECONDS, 1.0f));

    constexpr float LENGTH = 0.22f;
    auto outro = Clip(GameScreen::ANIM_OUTRO, LENGTH);
    Scale(*outro, "", Flowing({{0.0f, 1.0f}, {0.07f, 1.1f}, {LENGTH, 0.0f}}));
    outro->AddCurve("Face", "field:interactable", Hold(LENGTH, 0.0f));
    return {intro, outro};
}

// Starts and ends at full size, so the loop has no jump. With an amount of 0.1 over 1 second it
// reaches 1.1 at 0.5 s and is back at 1 at 1 s.
std::shared_ptr<AnimationClip> PulseClip(const std::string& name, float amount, float seconds)
{
    auto clip = Clip(name, seconds, true);
    Scale(*clip, "", Eased({{0.0f, 1.0f}, {seconds * 0.5f, 1.0f + amount}, {seconds, 1.0f}}));
    return clip;
}

std::shared_ptr<AnimationClip> TapHintClip()
{
    constexpr float LENGTH = 1.4f;
    auto clip = Clip("Tap", LENGTH, true);
    // Down onto the screen, a short press, back up, a rest.
    clip->AddCurve("Hand", "position.y",
                   Eased({{0.0f, 0.0f}, {0.3f, 0.0f}, {0.48f, -34.0f}, {0.62f, -34.0f}, {0.9f, 0.0f}, {LENGTH, 0.0f}}));
    // Shares its key times with the hand's position, so the hand is smallest exactly while it is
    // down, from 0.48 to 0.62 s.
    Scale(*clip, "Hand", Eased({{0.0f, 1.0f}, {0.3f, 1.0f}, {0.48f, 0.92f}, {0.62f, 0.92f}, {0.9f, 1.0f}}));
    // The ripple starts to grow at 0.48 s, the moment the hand arrives. Its alpha jumps up within
    // the 0.01 s before that and is back at zero by 1.15 s, so its return to the small size when
    // the clip loops is not seen.
    Scale(*clip, "Ripple", Flowing({{0.0f, 0.3f}, {0.48f, 0.3f}, {1.15f, 1.7f}}));
    clip->AddCurve("Ripple", "field:colour.a",
                   Curve::FromPoints({{0.0f, 0.0f}, {0.47f, 0.0f}, {0.48f, 0.95f}, {1.15f, 0.0f}, {LENGTH, 0.0f}}));
    return clip;
}

// Takes t as a fraction of one loop, 0 to 1. It starts in the centre, reaches the top of the right
// half at 0.125 and the far right at 0.25, then crosses the centre again at 0.5, because the
// height runs through two waves for each one across.
Vector2 InfinityPoint(float t)
{
    // A figure of eight lying down: across at the full width, up and down at half the height on each side.
    const float angle = 2.0f * std::numbers::pi_v<float> * t;
    return {INFINITY_SIZE.x * 0.5f * std::sin(angle), INFINITY_SIZE.y * 0.5f * std::sin(2.0f * angle)};
}

std::shared_ptr<AnimationClip> InfinityClip()
{
    auto clip = Clip("Loop", INFINITY_SECONDS, true);
    constexpr int KEYS = 48;
    Points xs;
    Points ys;
    // Runs to KEYS inclusive, giving 49 keys, so the last one lands back on the starting point and
    // closes the loop.
    for (int i = 0; i <= KEYS; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(KEYS);
        const Vector2 point = InfinityPoint(t);
        xs.push_back({t * INFINITY_SECONDS, point.x});
        ys.push_back({t * INFINITY_SECONDS, point.y});
    }
    // Linear between close keys: the finger keeps its speed through the loop's ends.
    clip->AddCurve("Hand", "position.x", Curve::FromPoints(xs));
    clip->AddCurve("Hand", "position.y", Curve::FromPoints(ys));
    return clip;
}

// The position keys are absolute, so `home` must be the hand's resting place. `direction` is used
// at its given length: a unit vector moves the hand 36 units, so a home of (10, 20) with direction
// (0, -1) dips to y = -16 at 0.45 s and returns.
std::shared_ptr<AnimationClip> FtueHintClip(Vector2 home, Vector2 direction)
{
    constexpr float LENGTH = 1.0f;
    auto clip = Clip("Point", LENGTH, true);
    // Grows while it fades to nothing, so the snap back to its first size happens when it is
    // invisible.
    Scale(*clip, "Halo", Flowing({{0.0f, 1.0f}, {LENGTH, 1.5f}}));
    clip->AddCurve("Halo", "field:colour.a", Flowing({{0.0f, 0.9f}, {LENGTH, 0.0f}}));
    const Vector2 nudged = home + direction * 36.0f;
    clip->AddCurve("Hand", "position.x", Eased({{0.0f, home.x}, {0.45f, nudged.x}, {LENGTH, home.x}}));
    clip->AddCurve("Hand", "position.y", Eased({{0.0f, home.y}, {0.45f, nudged.y}, {LENGTH, home.y}}));
    return clip;
}

// The keys run from 0 to `height` and take no resting position, so the target should be laid out
// at y = 0, under a parent that holds the offset if need be.
std::shared_ptr<AnimationClip> BobClip(const std::string& path, float height, float seconds)
{
    auto clip = Clip("Bob", seconds, true);
    clip->AddCurve(path, "position.y", Eased({{0.0f, 0.0f}, {seconds * 0.5f, height}, {seconds, 0.0f}}));
    return clip;
}

std::shared_ptr<AnimationClip> SpinClip(float seconds)
{
    auto clip = Clip("Spin", seconds, true);
    // Linear and exactly one full turn, so the speed is constant and the wrap from -360 to 0 does
    // not show.
    clip->AddCurve("", "rotation.z", Curve::Linear(0.0f, 0.0f, seconds, -360.0f));
    return clip;
}

// `y` is the final height. With y = 100 and belowBy = 300 it starts at -200, overshoots to 118 at
// 0.3 s and settles at 100.
std::shared_ptr<AnimationClip> RiseClip(float y, float belowBy)
{
    constexpr float LENGTH = 0.45f;
    auto clip = Clip("Rise", LENGTH);
    clip->AddCurve("", "position.y", Flowing({{0.0f, y - belowBy}, {0.3f, y + 18.0f}, {LENGTH, y}}));
    return clip;
}

// The delay is part of the clip's length, so several objects started together can pop in one after
// another.
std::shared_ptr<AnimationClip> PopInClip(const std::string& name, float delay)
{
    auto clip = Clip(name, delay + POP_IN_SECONDS);
    Scale(*clip, "", Flowing(PopPoints(delay)));
    return clip;
}

namespace
{

// The banner, then the slots, then one star after another.
constexpr float BANNER_SECONDS = 0.4f;
// Earlier than the banner's end, so the two overlap. The slots start at 0.2, 0.26 and 0.32 s and
// each takes 0.3 s to settle, so every slot is at rest before its own star arrives.
constexpr float SLOTS_START = 0.2f;
constexpr float FIRST_STAR = 0.55f;
// Shorter than STAR_POP, so each star sets off 0.1 s before the one before it has settled.
constexpr float STAR_GAP = 0.32f;
constexpr float STAR_POP = 0.42f;

// `slot` is the path of an object with "Gold" and "Burst" children. The doubled first keys, at 0
// and at `start`, keep the star at zero size and tilted until its turn, so `start` must be above
// zero.
void PopStar(AnimationClip& clip, const std::string& slot, float start, float length)
{
    // Lands big, squashes a little and settles; a little turn on the way makes it feel thrown in.
    Scale(clip, slot + "/Gold",
          Flowing(
              {{0.0f, 0.0f}, {start, 0.0f}, {start + 0.16f, 1.32f}, {start + 0.28f, 0.9f}, {start + STAR_POP, 1.0f}}));
    clip.AddCurve(slot + "/Gold", "rotation.z",
                  Eased({{0.0f, -40.0f}, {start, -40.0f}, {start + 0.2f, 8.0f}, {start + STAR_POP, 0.0f}}));
    Scale(clip, slot + "/Burst", Flowing({{0.0f, 0.4f}, {start + 0.1f, 0.4f}, {start + 0.55f, 1.9f}}));
    clip.AddCurve(
        slot + "/Burst", "field:colour.a",
        Curve::FromPoints(
            {{0.0f, 0.0f}, {start + 0.09f, 0.0f}, {start + 0.1f, 1.0f}, {start + 0.55f, 0.0f}, {length, 0.0f}}));
}

// The confetti leaves with the last star and is gone this long after.
constexpr float CONFETTI_SECONDS = 2.4f;

// The time at which the last star has settled, not when it first appears: three stars give 0.55 +
// 0.64 + 0.42 = 1.61 s.
float LastStarLanding(int stars)
{
    return FIRST_STAR + static_cast<float>(stars - 1) * STAR_GAP + STAR_POP;
}

// A small, fixed scatter: the same throw every time, different for every piece.
float Scatter(int piece, int salt)
{
    // `salt` picks a separate number for each property of the same piece, so speed, angle, delay
    // and spin do not move in step. The result runs from 0 to 1 inclusive.
    const auto hash = static_cast<std::uint32_t>(piece * 7919 + salt * 104729 + 17);
    const std::uint32_t mixed = (hash ^ (hash >> 13)) * 0x5bd1e995u;
    return static_cast<float>((mixed ^ (mixed >> 15)) & 0xffffu) / 65535.0f;
}

// Each piece is thrown up and out from behind the middle star, slows in the air, falls, turns and fades.
void ThrowConfetti(AnimationClip& clip, int pieces, float start, float length)
{
    // Goes through every piece, not just the thrown ones: a piece this clip does not use must be
    // held at zero size or it would stay visible.
    for (int i = 0; i < CONFETTI_PIECES; ++i)
    {
        const std::string path = "Confetti/Piece" + std::to_string(i);
        if (i >= pieces)
        {
            Scale(clip, path, Hold(length, 0.0f));
            continue;
        }
        // Alternate pieces go right and left, so any even number of them splits equally.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float speed = 900.0f + 700.0f * Scatter(i, 1);
        const float angle = glm::radians(20.0f + 55.0f * Scatter(i, 2));
        const Vector2 velocity{side * speed * std::cos(angle), speed * std::sin(angle) + 500.0f};
        const float delay = 0.08f * Scatter(i, 3);
        // Degrees per second despite the name, from -450 to 450.
        const float turns = (Scatter(i, 4) - 0.5f) * 900.0f;
        constexpr float GRAVITY = -2600.0f;
        constexpr float DRAG = 1.6f; // per second: the paper slows quickly and flutters down
        Points xs{{0.0f, 0.0f}};
        Points ys{{0.0f, 0.0f}};
        Points spin{{0.0f, 0.0f}};
        // The small tolerance keeps the last sample at 2.4 s when repeated adding of 0.1 drifts
        // slightly above it.
        for (float t = 0.0f; t <= CONFETTI_SECONDS + 1e-3f; t += 0.1f)
        {
            // Keeps keys inside the clip. With the present constants the latest key falls about
            // 0.2 s before the end, so this matters only if the timings change.
            const float at = std::min(start + delay + t, length);
            // The distance covered per unit of starting speed under drag. It levels off at 1 / 1.6
            // = 0.625, so a sideways speed of 1000 never carries a piece further than 625 units.
            const float slowed = (1.0f - std::exp(-DRAG * t)) / DRAG;
            xs.push_back({at, velocity.x * slowed});
            ys.push_back({at, velocity.y * slowed + GRAVITY * 0.5f * t * slowed});
            spin.push_back({at, turns * t});
        }
        clip.AddCurve(path, "position.x", Curve::FromPoints(xs));
        clip.AddCurve(path, "position.y", Curve::FromPoints(ys));
        clip.AddCurve(path, "rotation.z", Curve::FromPoints(spin));
        const float appear = start + delay;
        // Stepped, so the piece snaps to full size as it is thrown instead of growing slowly from
        // the start of the clip.
        Scale(clip, path, Curve::FromPoints({{0.0f, 0.0f}, {appear, 0.0f}, {appear + 0.01f, 1.0f}}, TangentMode::Step));
        // Opaque for the first 1.44 s of its flight, then fades over the remaining 0.96 s.
        clip.AddCurve(path, "field:colour.a",
                      Curve::FromPoints({{0.0f, 1.0f},
                                         {appear + CONFETTI_SECONDS * 0.6f, 1.0f},
                                         {std::min(appear + CONFETTI_SECONDS, length), 0.0f}}));
    }
}

} // namespace

int ConfettiFor(int stars)
{
    return stars >= 3 ? CONFETTI_PIECES : stars == 2 ? CONFETTI_PIECES / 2 : 0;
}

float LevelCompleteLength(int stars)
{
    return LastStarLanding(stars) + (ConfettiFor(stars) > 0 ? CONFETTI_SECONDS : 0.1f);
}

std::shared_ptr<AnimationClip> LevelCompleteClip(const std::string& name, int stars)
{
    const float length = LevelCompleteLength(stars);
    auto clip = Clip(name, length);
    Scale(*clip, "Banner", Flowing({{0.0f, 0.0f}, {0.25f, 1.1f}, {BANNER_SECONDS, 1.0f}}));
    Scale(*clip, "Stars/Shine", Flowing({{0.0f, 0.0f}, {FIRST_STAR, 0.0f}, {FIRST_STAR + 0.5f, 1.0f}}));
    for (int i = 0; i < 3; ++i)
    {
        const std::string slot = "Stars/Slot" + std::to_string(i);
        const float start = SLOTS_START + 0.06f * static_cast<float>(i);
        Scale(*clip, slot, Flowing({{0.0f, 0.0f}, {start, 0.0f}, {start + 0.2f, 1.08f}, {start + 0.3f, 1.0f}}));
        if (i < stars)
        {
            PopStar(*clip, slot, FIRST_STAR + STAR_GAP * static_cast<float>(i), length);
        }
        else
        {
            // An unearned star is hidden by explicit keys, so one left showing by another clip
            // does not remain in the slot.
            Scale(*clip, slot + "/Gold", Hold(length, 0.0f));
            clip->AddCurve(slot + "/Burst", "field:colour.a", Hold(length, 0.0f));
        }
    }
    // Thrown 0.12 s after the last star starts, between its burst's flash at 0.1 s and its largest
    // size at 0.16 s.
    ThrowConfetti(*clip, ConfettiFor(stars), LastStarLanding(stars) - STAR_POP + 0.12f, length);
    return clip;
}

std::vector<std::shared_ptr<AnimationClip>> ResultsPopUpClips()
{
    std::vector<std::shared_ptr<AnimationClip>> clips;
    {
        constexpr float LENGTH = 0.3f;
        auto clip = Clip(LevelCompleteScreen::ANIM_YOUEARNEDPOPUPINTRO, LENGTH);
        Scale(*clip, "Card", Flowing({{0.0f, 0.6f}, {0.18f, 1.07f}, {LENGTH, 1.0f}}));
        // Fades the whole pop-up in over the first half of the clip, while only the card inside it
        // grows.
        clip->AddCurve("", "field:alpha", Curve::Linear(0.0f, 0.0f, 0.15f, 1.0f));
        clips.push_back(clip);
    }
    const char* names[] = {LevelCompleteScreen::ANIM_YOUEARNEDPOPUP_1STAR,
                           LevelCompleteScreen::ANIM_YOUEARNEDPOPUP_2STAR,
                           LevelCompleteScreen::ANIM_YOUEARNEDPOPUP_3STAR};
    // One clip per result, with names[stars - 1] matching the star count, so the order of the
    // names matters. Each clip keys all three slots and reuses PopStar, with the first star at 0.1
    // s since there is no banner to wait for.
    for (int stars = 1; stars <= 3; ++stars)
    {
        const float length = 0.1f + static_cast<float>(stars - 1) * STAR_GAP + STAR_POP + 0.1f;
        auto clip = Clip(names[stars - 1], length);
        for (int i = 0; i < 3; ++i)
        {
            const std::string slot = "Card/Stars/Slot" + std::to_string(i);
            if (i < stars)
            {
                PopStar(*clip, slot, 0.1f + STAR_GAP * static_cast<float>(i), length);
            }
            else
            {
                Scale(*clip, slot + "/Gold", Hold(length, 0.0f));
                clip->AddCurve(slot + "/Burst", "field:colour.a", Hold(length, 0.0f));
            }
        }
        clips.push_back(clip);
    }
    return clips;
}

} // namespace Content::ScreenClips
