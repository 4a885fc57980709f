#include "content/Scene/SceneClips.h"

#include "content/Animation/ClipCurves.h"
#include "content/Scene/ParlourLayout.h"

#include "Engine/Animation/Curve.h"
#include "Game/Camera/CameraController.h"
#include "Game/Scene/FogPlane.h"
#include "Game/Scene/ReferenceImage.h"
#include "Game/Scene/SceneAnimator.h"
#include "Game/Scoop/ScoopController.h"

namespace Content::SceneClips
{

using namespace Engine;
namespace Layout = Content::ParlourLayout;

namespace
{

using namespace ClipCurves;

// The three curves of a vector field (or property) between two values, eased.
void EaseVector(AnimationClip& clip, const std::string& path, const std::string& property, float from, float to,
                const Vector3& a, const Vector3& b)
{
    clip.AddCurves(path, property,
                   {Eased({{from, a.x}, {to, b.x}}), Eased({{from, a.y}, {to, b.y}}), Eased({{from, a.z}, {to, b.z}})});
}
void HoldVector(AnimationClip& clip, const std::string& property, float length, const Vector3& value)
{
    clip.AddCurves("", property, {Hold(length, value.x), Hold(length, value.y), Hold(length, value.z)});
}

std::shared_ptr<AnimationClip> RigMove(const std::string& name, float length, const RigPose& from, const RigPose& to)
{
    auto clip = std::make_shared<AnimationClip>(name, length);
    EaseVector(*clip, "", "position", 0.0f, length, from.position, to.position);
    EaseVector(*clip, "", "rotation", 0.0f, length, from.rotation, to.rotation);
    return clip;
}

// The rig looks from `eye` at `target`; its Euler angles, for the clips.
RigPose Looking(const Vector3& eye, const Vector3& target)
{
    return {eye, Maths::ToEuler(Maths::LookRotation(target - eye))};
}

} // namespace

// --- The camera rig ---------------------------------------------------------------------------------------------

RigPose StartScreenPose()
{
    // Over the counter, looking past the tub to where the customer comes up.
    return Looking({0.0f, 30.0f, -24.0f}, {0.0f, 22.0f, 18.0f});
}

RigPose LookingDownPose()
{
    // The tub in the lower part of the portrait frame and the cone in its holder above it.
    return Looking({0.0f, Layout::RIG_LOOKING_DOWN_HEIGHT, -24.0f}, {0.0f, 16.0f, 4.5f});
}

RigPose ZoomedInPose()
{
    // Along the same line of sight, closer: the rig's height falls to where the pan follows the scoop more.
    const RigPose down = LookingDownPose();
    const Vector3 forward = Maths::Euler(down.rotation) * Maths::Forward();
    const float along = (Layout::RIG_LOOKING_DOWN_HEIGHT - Layout::RIG_ZOOMED_IN_HEIGHT) / -forward.y;
    return {down.position + forward * along, down.rotation};
}

// How far the camera's pan has moved it to the right of the rig when the toppings start (the scoop at the drop).
constexpr float TOPPINGS_PAN_RIGHT = 0.7f;

RigPose ToppingsPose()
{
    // Fifteen units from the cone, looking down at it by about 12 degrees: the cone stays large for the pouring,
    // its top still in view. The view stays on from the hand-over to the walk-off, so it also frames the customer
    // behind the counter: tuned so that a customer's head, a little higher than the cone and further away, stands
    // below the level-complete stars. From higher up (32 degrees down, from 29.5) the head stood under them.
    // The camera keeps the pan it had at the last drop, when the scoop stood over the cone: it stands that much to
    // the right and above the rig (TOPPINGS_PAN_RIGHT), so the pose is set that much to the left to centre the cone.
    // It is also 0.8 lower than the customer's framing alone would ask, which lifts the cone, twice as near as
    // the customer's head, clear of the topping tray while moving the head half as much.
    const Vector3 shift{-TOPPINGS_PAN_RIGHT, -0.8f, 0.0f};
    return Looking(Vector3(Layout::CONE_STAND.x, 24.8f, -4.2f) + shift,
                   Vector3(Layout::CONE_STAND.x, Layout::CONE_STAND.y + 1.2f, Layout::CONE_STAND.z) + shift);
}

std::vector<std::shared_ptr<AnimationClip>> CameraRigClips()
{
    return {
        RigMove(CameraController::ANIM_LOOKDOWNATICECREAM, 1.1f, StartScreenPose(), LookingDownPose()),
        RigMove(CameraController::ANIM_MOVEIN, 0.55f, LookingDownPose(), ZoomedInPose()),
        RigMove(CameraController::ANIM_MOVEOUT, 0.7f, ZoomedInPose(), LookingDownPose()),
        RigMove(CameraController::ANIM_INTOTOPPINGS, 1.3f, LookingDownPose(), ToppingsPose()),
        RigMove(CameraController::ANIM_PULLBACKFORSTARTSCREEN, 1.2f, ToppingsPose(), StartScreenPose()),
    };
}

// --- The scene choreography -------------------------------------------------------------------------------------

std::vector<std::shared_ptr<AnimationClip>> SceneAnimatorClips()
{
    const Vector3 home = Layout::InClipSpace(Layout::SCOOP_HOME);
    const Vector3 drop = SceneAnimator::DROP_POSITION;
    const Vector3 cone = Layout::InClipSpace(Layout::CONE_STAND);
    const float homeY = Layout::SCOOP_HOME.y;
    const float dropY = drop.y;
    // How high the scoop carries the ball over the counter, and where it waits after letting go.
    const float carryY = dropY + 2.6f;
    const float afterY = dropY + 2.0f;
    std::vector<std::shared_ptr<AnimationClip>> clips;

    {
        // Up out of the tub, across to the cone, down onto it, let go, and up again.
        const float length = PLACE_SCOOP_LENGTH;
        const float t = PLACE_SCOOP_DROP_TIME;
        auto clip = std::make_shared<AnimationClip>(SceneAnimator::ANIM_PLACESCOOP, length);
        clip->AddCurve("", "field:m_scoopBlend", Eased({{0.05f, 0.0f}, {t - 0.1f, 1.0f}}));
        clip->AddCurve("", "field:m_scoopPosition.x", Hold(length, drop.x));
        clip->AddCurve("", "field:m_scoopPosition.z", Hold(length, drop.z));
        // Each key is a stop the motion eases into and out of, so the scoop is still at the drop height (and level)
        // when the ball leaves it, and the drop's exact pose is no jump.
        clip->AddCurve(
            "", "field:m_scoopPosition.y",
            Eased({{0.0f, homeY}, {0.4f, carryY}, {t - 0.05f, dropY}, {t + 0.05f, dropY}, {length, afterY}}));
        // Tipped back while carrying so the ball stays in, level when it lets go, then a flick forward.
        clip->AddCurve("", "field:m_scoopRotation.x",
                       Eased({{0.0f, 0.0f},
                              {0.4f, -22.0f},
                              {t - 0.05f, 0.0f},
                              {t + 0.02f, 0.0f},
                              {t + 0.18f, 18.0f},
                              {length, 0.0f}}));
        clip->AddCurve("", "field:m_scoopRotation.y", Hold(length, SceneAnimator::DROP_ROTATION.y));
        clip->AddCurve("", "field:m_scoopRotation.z", Hold(length, 0.0f));
        HoldVector(*clip, "field:m_conePosition", length, cone);
        HoldVector(*clip, "field:m_coneRotation", length, Vector3(0.0f));
        clip->AddEvent(t, SceneAnimator::DROP_EVENT);
        clips.push_back(clip);
    }
    {
        // From where "PlaceScoop" left the scoop back into the tub: the blend hands it over to its home pose.
        const float length = 0.9f;
        auto clip = std::make_shared<AnimationClip>(SceneAnimator::ANIM_RESETSCOOPANDCONE, length);
        clip->AddCurve("", "field:m_scoopBlend", Eased({{0.0f, 1.0f}, {length, 0.0f}}));
        clip->AddCurve("", "field:m_scoopPosition.x", Hold(length, drop.x));
        clip->AddCurve("", "field:m_scoopPosition.z", Hold(length, drop.z));
        clip->AddCurve("", "field:m_scoopPosition.y", Eased({{0.0f, afterY}, {length, homeY}}));
        HoldVector(*clip, "field:m_scoopRotation", length, SceneAnimator::DROP_ROTATION);
        HoldVector(*clip, "field:m_conePosition", length, cone);
        HoldVector(*clip, "field:m_coneRotation", length, Vector3(0.0f));
        clips.push_back(clip);
    }
    {
        // After the last ball the scoop goes home by the animated path (the blend stays whole) and rests there
        // while the toppings are poured.
        const float length = 1.0f;
        auto clip = std::make_shared<AnimationClip>(SceneAnimator::ANIM_AFTERLASTBALLHASBEENPLACED, length);
        clip->AddCurve("", "field:m_scoopBlend", Hold(length, 1.0f));
        clip->AddCurve("", "field:m_scoopPosition.x", Eased({{0.0f, drop.x}, {length, home.x}}));
        clip->AddCurve("", "field:m_scoopPosition.z", Eased({{0.0f, drop.z}, {length, home.z}}));
        clip->AddCurve("", "field:m_scoopPosition.y", Eased({{0.0f, afterY}, {length, homeY}}));
        EaseVector(*clip, "", "field:m_scoopRotation", 0.0f, length, SceneAnimator::DROP_ROTATION, Vector3(0.0f));
        HoldVector(*clip, "field:m_conePosition", length, cone);
        HoldVector(*clip, "field:m_coneRotation", length, Vector3(0.0f));
        clips.push_back(clip);
    }
    {
        // The cone rises out of its holder and is held out over the counter to the customer, with a little turn
        // to show it off; the scoop stays at home.
        const float length = 1.2f;
        auto clip = std::make_shared<AnimationClip>(SceneAnimator::ANIM_HANDCONETOCUSTOMER, length);
        clip->AddCurve("", "field:m_scoopBlend", Hold(length, 1.0f));
        HoldVector(*clip, "field:m_scoopPosition", length, home);
        HoldVector(*clip, "field:m_scoopRotation", length, Vector3(0.0f));
        const Vector3 held = cone + Vector3(-3.0f, 3.2f, 5.5f);
        clip->AddCurve("", "field:m_conePosition.x", Eased({{0.2f, cone.x}, {length, held.x}}));
        clip->AddCurve("", "field:m_conePosition.y",
                       Flowing({{0.0f, cone.y}, {0.45f, cone.y + 4.2f}, {length, held.y}}));
        clip->AddCurve("", "field:m_conePosition.z", Eased({{0.2f, cone.z}, {length, held.z}}));
        clip->AddCurve("", "field:m_coneRotation.x", Hold(length, 0.0f));
        clip->AddCurve("", "field:m_coneRotation.y", Eased({{0.0f, 0.0f}, {length, -40.0f}}));
        clip->AddCurve("", "field:m_coneRotation.z", Hold(length, 0.0f));
        clips.push_back(clip);
    }
    {
        // The rest pose: the cone in its holder and the scoop's values at home.
        const float length = 0.5f;
        auto clip = std::make_shared<AnimationClip>(SceneAnimator::ANIM_STARTSCREEN, length);
        clip->AddCurve("", "field:m_scoopBlend", Hold(length, 0.0f));
        HoldVector(*clip, "field:m_scoopPosition", length, home);
        HoldVector(*clip, "field:m_scoopRotation", length, Vector3(0.0f));
        HoldVector(*clip, "field:m_conePosition", length, cone);
        HoldVector(*clip, "field:m_coneRotation", length, Vector3(0.0f));
        clips.push_back(clip);
    }
    clips.push_back(std::make_shared<AnimationClip>(SceneAnimator::ANIM_NULL, 0.0f));
    return clips;
}

// --- The scoop, the fog, the reference picture ------------------------------------------------------------------

std::vector<std::shared_ptr<AnimationClip>> ScoopClips()
{
    // Down quickly, so it is in the ice cream by the time the cut starts; up a little slower, with a bob.
    auto down = std::make_shared<AnimationClip>(ScoopController::ANIM_MOVEDOWN, 0.14f);
    down->AddCurve("", "position.y", Eased({{0.0f, Layout::SCOOP_UP_HEIGHT}, {0.14f, Layout::SCOOP_DOWN_HEIGHT}}));
    down->AddCurve("", "rotation.x", Eased({{0.0f, Layout::SCOOP_UP_TILT}, {0.14f, Layout::SCOOP_DOWN_TILT}}));
    auto up = std::make_shared<AnimationClip>(ScoopController::ANIM_MOVEUP, 0.3f);
    up->AddCurve("", "position.y",
                 Flowing({{0.0f, Layout::SCOOP_DOWN_HEIGHT},
                          {0.2f, Layout::SCOOP_UP_HEIGHT + 0.15f},
                          {0.3f, Layout::SCOOP_UP_HEIGHT}}));
    up->AddCurve("", "rotation.x", Eased({{0.0f, Layout::SCOOP_DOWN_TILT}, {0.3f, Layout::SCOOP_UP_TILT}}));
    return {down, up};
}

std::vector<std::shared_ptr<AnimationClip>> FogClips()
{
    auto fadeIn = std::make_shared<AnimationClip>(FogPlane::ANIM_FADEIN, 0.8f);
    fadeIn->AddCurve("", "field:m_alpha", Eased({{0.0f, 0.0f}, {0.8f, FOG_ALPHA}}));
    auto fadeOut = std::make_shared<AnimationClip>(FogPlane::ANIM_FADEOUT, 0.6f);
    fadeOut->AddCurve("", "field:m_alpha", Eased({{0.0f, FOG_ALPHA}, {0.6f, 0.0f}}));
    return {fadeIn, fadeOut};
}

std::vector<std::shared_ptr<AnimationClip>> ReferenceImageClips(Vector2 smallPosition, Vector2 bigPosition,
                                                                float bigScale)
{
    const auto move = [](AnimationClip& clip, float from, float to, Vector2 a, Vector2 b)
    {
        clip.AddCurve("", "position.x", Eased({{from, a.x}, {to, b.x}}));
        clip.AddCurve("", "position.y", Eased({{from, a.y}, {to, b.y}}));
    };
    const auto scale = [](AnimationClip& clip, const Curve& curve) { clip.AddCurves("", "scale", {curve, curve}); };
    // The card takes presses only in its corner (to be looked at closely): while it shows the order on the start
    // screen, or goes away, a press passes through it to the screen below, which starts the level.
    const auto pressable = [](AnimationClip& clip, bool takesPresses)
    { clip.AddCurve("Card", "field:raycastTarget", Hold(clip.Length(), takesPresses ? 1.0f : 0.0f)); };
    std::vector<std::shared_ptr<AnimationClip>> clips;
    {
        // Pops in large in the middle of the screen, past its size and back.
        auto clip = std::make_shared<AnimationClip>(ReferenceImage::ANIM_SHOWREFERENCEIMAGE, 0.5f);
        move(*clip, 0.0f, 0.5f, bigPosition, bigPosition);
        scale(*clip, Flowing({{0.0f, 0.0f}, {0.3f, bigScale * 1.08f}, {0.5f, bigScale}}));
        clip->AddCurve("", "field:alpha", Curve::Linear(0.0f, 0.0f, 0.15f, 1.0f));
        pressable(*clip, false);
        clips.push_back(clip);
    }
    {
        // Off to its corner, settling with a small bounce.
        auto clip = std::make_shared<AnimationClip>(ReferenceImage::ANIM_SCALEDOWNFROMINTRO, 0.55f);
        move(*clip, 0.0f, 0.45f, bigPosition, smallPosition);
        scale(*clip, Flowing({{0.0f, bigScale}, {0.42f, 0.94f}, {0.55f, 1.0f}}));
        clip->AddCurve("", "field:alpha", Hold(0.55f, 1.0f));
        clip->AddCurve("Card", "field:raycastTarget", Curve::FromPoints({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.55f, 1.0f}}));
        clips.push_back(clip);
    }
    {
        auto clip = std::make_shared<AnimationClip>(ReferenceImage::ANIM_SCALEUPTOVIEW, 0.45f);
        move(*clip, 0.0f, 0.4f, smallPosition, bigPosition);
        scale(*clip, Flowing({{0.0f, 1.0f}, {0.34f, bigScale * 1.05f}, {0.45f, bigScale}}));
        clip->AddCurve("", "field:alpha", Hold(0.45f, 1.0f));
        clips.push_back(clip);
    }
    {
        auto clip = std::make_shared<AnimationClip>(ReferenceImage::ANIM_SCALEUDOWNFROMVIEW, 0.45f);
        move(*clip, 0.0f, 0.4f, bigPosition, smallPosition);
        scale(*clip, Flowing({{0.0f, bigScale}, {0.36f, 0.95f}, {0.45f, 1.0f}}));
        clip->AddCurve("", "field:alpha", Hold(0.45f, 1.0f));
        clips.push_back(clip);
    }
    {
        // A little swell, then gone.
        auto clip = std::make_shared<AnimationClip>("Outro", 0.35f);
        move(*clip, 0.0f, 0.35f, smallPosition, smallPosition);
        scale(*clip, Flowing({{0.0f, 1.0f}, {0.12f, 1.1f}, {0.35f, 0.0f}}));
        clip->AddCurve("", "field:alpha", Curve::Linear(0.15f, 1.0f, 0.35f, 0.0f));
        pressable(*clip, false);
        clips.push_back(clip);
    }
    return clips;
}

std::vector<std::shared_ptr<AnimationClip>> InstructionTextClips()
{
    auto zoom = std::make_shared<AnimationClip>(ReferenceImage::ANIM_ZOOMUI, 0.35f);
    const Curve grow = Flowing({{0.0f, 0.0f}, {0.22f, 1.12f}, {0.35f, 1.0f}});
    zoom->AddCurves("", "scale", {grow, grow});
    auto collapse = std::make_shared<AnimationClip>(ReferenceImage::ANIM_COLLAPSEUI, 0.2f);
    const Curve shrink = Eased({{0.0f, 1.0f}, {0.2f, 0.0f}});
    collapse->AddCurves("", "scale", {shrink, shrink});
    return {zoom, collapse};
}

} // namespace Content::SceneClips
