// The parlour as content builds it: the finished ball dropped by the "PlaceScoop" clip lands on the cone's rim and
// the next one on top of it, every state the game plays exists where it is played, the clips hand the scoop over
// without a jump, and the camera that looks down at the tub also sees the cone.
#include "SceneTestSupport.h"

#include "content/Scene/Parlour.h"
#include "content/Scene/ParlourLayout.h"
#include "content/Scene/SceneClips.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Platform/HapticType.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Texture.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/Cone.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scene/FogPlane.h"
#include "Game/Scene/ReferenceImage.h"
#include "Game/Scene/SceneAnimator.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Engine;
using SceneTests::QuietScene;
namespace Layout = Content::ParlourLayout;

// Makes a 32 by 32 texture of one flat colour, so a level image built from it gives the same
// colour wherever it is sampled.
std::shared_ptr<Texture> Plain(const Colour& colour)
{
    auto texture = std::make_shared<Texture>(TextureSettings{.width = 32, .height = 32});
    texture->Fill(colour);
    texture->Apply();
    return texture;
}

// Builds the whole parlour anew for each test in the scene that QuietScene makes current. The
// tests reach its parts through m_parlour and drive them by gameplay events, animator calls and
// stepped frames.
class ParlourFixture : public QuietScene
{
protected:
    ParlourFixture()
    {
        auto level = std::make_shared<Level>();
        const Colour vanilla{0.97f, 0.91f, 0.77f, 1.0f};
        level->iceCreamSurfaceImage = Plain(vanilla);
        // The layer under the surface is a tenth darker than the vanilla above it; red, for
        // instance, goes from 0.97 to 0.873.
        level->iceCreamSubSurfaceImage = Plain(vanilla * 0.9f);
        level->iceCreamFlavoursImage = Plain(vanilla);
        level->availableColours = {vanilla};
        // Two balls, because one of the tests places a second ball on top of the first within the
        // same level.
        level->balls.resize(2);
        level->name = "parlour test level";
        // The level manager and its level are set up before the parlour is built, so the level is
        // already current while the build and the resets below run.
        m_scene.CreateObject("Level Manager").AddComponent<LevelManager>();
        LevelManager::Instance()->SetLevels({level}, 0);

        m_parlour = Content::BuildParlour(m_scene, {.assetsFolder = SCOOPS_ASSETS_DIR});
        // The manager's ball texture and scoop controller are assigned by hand, so that code going
        // through GameManager::Instance() works on the same objects the tests inspect.
        GameManager::Instance()->m_iceCreamBallTexture = m_parlour.iceCreamBallTexture;
        GameManager::Instance()->m_scoopController = m_parlour.scoopController;
        // As the game manager's level reset does.
        m_parlour.surface->CreateNewSurface();
        m_parlour.iceCreamBallTexture->NewLevel();
        m_parlour.coneParent->CreateNewCone();
        // The start-screen clip is started after the surface, the ball texture and the cone have
        // been made new, and two frames then run, so a test body begins in a scene that has
        // already been updated.
        m_parlour.sceneAnimator->StartScreen();
        m_scene.StepFrames(2);
    }

    // A finished ball of `size` in the scoop, placed as the done button places it; steps through the drop.
    SceneObject* PlaceBall(float size)
    {
        // The ball's scale is its size here, and the landing test derives the ball's radius from
        // the same number.
        m_parlour.iceCreamBall->GetTransform().SetLocalScale(Vector3(size));
        // The sphere is remembered before the event is sent, because the drop makes PixelSphere()
        // return something else. That change is what the loop below waits for.
        SceneObject* sphere = m_parlour.iceCreamBallTexture->PixelSphere();
        GameplayEvents::SendPlaceScoopEvent();
        // The loop ends at the drop, or after 120 frames if no drop comes, so a clip without its
        // event cannot hang the test.
        for (int frame = 0; frame < 120 && m_parlour.iceCreamBallTexture->PixelSphere() == sphere; ++frame)
        {
            m_scene.StepFrame();
        }
        // This is the sphere that was in the scoop when the call began, also when the loop ran out
        // of frames. A caller that needs to know whether the drop happened compares it with
        // PixelSphere() again.
        return sphere;
    }

    Content::Parlour m_parlour;
};

TEST_F(ParlourFixture, TheDroppedBallSitsOnTheConesRim)
{
    SceneObject* sphere = PlaceBall(2.0f);
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(m_parlour.iceCreamBallTexture->PixelSphere(), sphere) << "the ball left the scoop";
    // PlaceBall stops on the frame of the drop, so this reads the pose forced at the drop, with
    // the offset of the whole system added, before the rest of the clip moves the scoop on.
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_parlour.movementNode->GetTransform().Position(),
                                          SceneAnimator::DROP_POSITION + Layout::WHOLE_SYSTEM_OFFSET));
    Cone* cone = m_parlour.coneParent->m_coneSystem.Get();
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(cone->AttachedBallCount(), 1);
    // The ball has become a child of the cone's node, so it travels with the cone when the stack
    // is lowered or the cone is handed over.
    EXPECT_EQ(sphere->GetTransform().Parent(), m_parlour.coneParent->Cone());
    // Comparing the whole list fails on a missing pulse, on a second one and on one of another
    // strength.
    EXPECT_EQ(m_haptics.triggered, std::vector<int>{static_cast<int>(HapticType::Heavy)});

    // Let the clip run out: the ball stays where it landed, in the cone's mouth, its centre above the rim.
    m_scene.StepFrames(60);
    const Vector3 at = sphere->GetTransform().Position();
    // A ball of scale 1 has a radius of 0.51, so this one of scale 2 has 1.02.
    const float radius = 0.51f * 2.0f;
    EXPECT_NEAR(at.x, Layout::CONE_STAND.x, 1e-3f);
    EXPECT_NEAR(at.z, Layout::CONE_STAND.z, 1e-3f);
    EXPECT_NEAR(at.y - Layout::CONE_STAND.y, Layout::BALL_ABOVE_RIM, 1e-3f);
    // With the centre BALL_ABOVE_RIM over the rim, this holds as long as that height is less than
    // the radius of 1.02. A larger value, or a smaller ball, would leave the ball floating above
    // the cone.
    EXPECT_LT(at.y - radius, Layout::CONE_STAND.y) << "its bottom inside the cone";
    EXPECT_TRUE(sphere->IsActiveInHierarchy());
}

TEST_F(ParlourFixture, TheNextBallLandsOnTopOfTheFirst)
{
    SceneObject* first = PlaceBall(2.0f);
    m_scene.StepFrames(60);
    // Read after 60 more frames, when the ball has come to rest, because both checks at the end
    // measure against this position.
    const Vector3 firstLanded = first->GetTransform().Position();
    // The scoop has to be back at the tub before the next ball is placed, and the 70 frames give
    // the reset clip time to finish. The two checks below confirm that it did.
    m_parlour.sceneAnimator->ResetForNextScoop();
    m_scene.StepFrames(70);
    EXPECT_FALSE(m_parlour.sceneAnimator->IsScoopActive()) << "the scoop is back at the tub";
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_parlour.movementNode->GetTransform().Position(), Layout::SCOOP_HOME));

    SceneObject* second = PlaceBall(2.0f);
    m_scene.StepFrames(60);
    // The stack moves and the landing point does not: if the first ball landed at height y, it now
    // rests at y minus CONE_BALL_STEP and the second one takes its place at y.
    EXPECT_NEAR(first->GetTransform().Position().y, firstLanded.y - Layout::CONE_BALL_STEP, 1e-3f)
        << "the stack went down by one step";
    EXPECT_TRUE(Maths::ApproximatelyEqual(second->GetTransform().Position(), firstLanded))
        << "the new ball drops where the first one did";
}

// Adds nothing to the fixture; it gives the state test a suite name of its own, with the same
// parlour built for it.
class ParlourStates : public ParlourFixture
{
};

TEST_F(ParlourStates, EveryStateTheGamePlaysExistsOnItsAnimator)
{
    // A state has to be known in two places, the UIAnimator's own list and the AnimationController
    // beneath it. Both are asked, so a name entered in just one of them fails and is printed.
    const auto has = [](const VLCore::UIAnimator* animator, const std::vector<std::string>& states)
    {
        for (const std::string& state : states)
        {
            EXPECT_TRUE(animator->HasAnimationStateWithName(state)) << state;
            EXPECT_TRUE(animator->GetAnimator()->HasState(state)) << state;
        }
    };
    has(m_parlour.sceneAnimator->Animator(),
        {SceneAnimator::ANIM_PLACESCOOP, SceneAnimator::ANIM_RESETSCOOPANDCONE,
         SceneAnimator::ANIM_AFTERLASTBALLHASBEENPLACED, SceneAnimator::ANIM_HANDCONETOCUSTOMER,
         SceneAnimator::ANIM_STARTSCREEN, SceneAnimator::ANIM_NULL});
    has(m_parlour.referenceImageAnimator,
        {ReferenceImage::ANIM_SHOWREFERENCEIMAGE, ReferenceImage::ANIM_SCALEDOWNFROMINTRO, "Outro",
         ReferenceImage::ANIM_SCALEUPTOVIEW, ReferenceImage::ANIM_SCALEUDOWNFROMVIEW});
    // The camera, the scoop, the fog and the instruction text are checked on their
    // AnimationController alone, with no UIAnimator list to keep in step.
    for (const char* state :
         {CameraController::ANIM_LOOKDOWNATICECREAM, CameraController::ANIM_MOVEIN, CameraController::ANIM_MOVEOUT,
          CameraController::ANIM_INTOTOPPINGS, CameraController::ANIM_PULLBACKFORSTARTSCREEN})
    {
        EXPECT_TRUE(m_parlour.cameraController->GetAnimator()->HasState(state)) << state;
    }
    for (const char* state : {ScoopController::ANIM_MOVEUP, ScoopController::ANIM_MOVEDOWN})
    {
        EXPECT_TRUE(m_parlour.scoopAnimator->HasState(state)) << state;
    }
    auto* fog = m_parlour.fogPlane->GetComponent<AnimationController>();
    EXPECT_TRUE(fog->HasState(FogPlane::ANIM_FADEIN));
    EXPECT_TRUE(fog->HasState(FogPlane::ANIM_FADEOUT));
    auto* text = m_parlour.referenceImageInstructionText->GetComponent<AnimationController>();
    EXPECT_TRUE(text->HasState(ReferenceImage::ANIM_ZOOMUI));
    EXPECT_TRUE(text->HasState(ReferenceImage::ANIM_COLLAPSEUI));
}

// --- The clips on their own --------------------------------------------------------------------------------------

// The value a clip's curve on the scene animator's field gives at `time`.
float FieldAt(const AnimationClip& clip, const std::string& property, float time)
{
    for (const CurveBinding& binding : clip.Curves())
    {
        // The comparison uses the property name and ignores which object the curve is bound to;
        // the first match is taken.
        if (binding.property == property)
        {
            return binding.curve.Evaluate(time);
        }
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so the zero returned below cannot
    // make a missing curve pass, even where zero is the expected value.
    ADD_FAILURE() << clip.Name() << " has no curve on " << property;
    return 0.0f;
}

// Finds one of the scene animator's content clips by name, without building a parlour, so the clip
// tests read the curves directly.
std::shared_ptr<AnimationClip> SceneClip(const std::string& name)
{
    for (const auto& clip : Content::SceneClips::SceneAnimatorClips())
    {
        if (clip->Name() == name)
        {
            return clip;
        }
    }
    ADD_FAILURE() << "no clip " << name;
    // An empty clip of zero length keeps the caller's pointer valid after the failure has been
    // recorded.
    return std::make_shared<AnimationClip>(name, 0.0f);
}

TEST(ParlourClips, TheDropComesWhereTheScoopStandsStillAtTheFixedDropPoint)
{
    const auto place = SceneClip(SceneAnimator::ANIM_PLACESCOOP);
    // This one has to be an ASSERT, because the lines below read the first event and would run
    // past the end of an empty list.
    ASSERT_EQ(place->Events().size(), 1u);
    const float drop = place->Events()[0].time;
    EXPECT_EQ(place->Events()[0].method, SceneAnimator::DROP_EVENT);
    EXPECT_GT(drop, 0.0f);
    // The event lies strictly inside the clip, so it is neither at the very start nor tied to the
    // clip's last moment.
    EXPECT_LT(drop, place->Length());
    // Whole blend at the drop, at the drop point's height and turn: forcing the drop pose moves nothing.
    EXPECT_NEAR(FieldAt(*place, "field:m_scoopBlend", drop), 1.0f, 1e-4f);
    // The clip holds the drop point without the whole system's offset, which is added when the
    // pose is applied, so the comparison is with the bare constant.
    EXPECT_NEAR(FieldAt(*place, "field:m_scoopPosition.x", drop), SceneAnimator::DROP_POSITION.x, 1e-4f);
    EXPECT_NEAR(FieldAt(*place, "field:m_scoopPosition.y", drop), SceneAnimator::DROP_POSITION.y, 1e-4f);
    EXPECT_NEAR(FieldAt(*place, "field:m_scoopPosition.z", drop), SceneAnimator::DROP_POSITION.z, 1e-4f);
    EXPECT_NEAR(FieldAt(*place, "field:m_scoopRotation.x", drop), 0.0f, 1e-3f);
    EXPECT_NEAR(FieldAt(*place, "field:m_scoopRotation.y", drop), SceneAnimator::DROP_ROTATION.y, 1e-4f);
    // It starts at the scoop's height in the tub: the height is taken straight, so any other value would jump.
    EXPECT_NEAR(FieldAt(*place, "field:m_scoopPosition.y", 0.0f), Layout::SCOOP_HOME.y, 1e-4f);
    // With a blend of zero the scoop keeps the sideways position and the turn it had when the clip
    // began, so the clip can start from wherever the player left it.
    EXPECT_NEAR(FieldAt(*place, "field:m_scoopBlend", 0.0f), 0.0f, 1e-6f);
}

TEST(ParlourClips, TheClipsThatHandTheScoopBackEndAtItsHome)
{
    for (const char* name : {SceneAnimator::ANIM_RESETSCOOPANDCONE, SceneAnimator::ANIM_AFTERLASTBALLHASBEENPLACED,
                             SceneAnimator::ANIM_STARTSCREEN})
    {
        const auto clip = SceneClip(name);
        const float end = clip->Length();
        // The height is compared with SCOOP_HOME as it stands, while x and z below go through
        // InClipSpace first, because the scene animator applies the animated height without blend
        // or offset.
        EXPECT_NEAR(FieldAt(*clip, "field:m_scoopPosition.y", end), Layout::SCOOP_HOME.y, 1e-4f) << name;
        const float blend = FieldAt(*clip, "field:m_scoopBlend", end);
        // Near a blend of zero the clip's x, z and turn have no effect on the scoop, so their end
        // values matter just for a clip that ends with the blend up.
        if (blend > 0.5f)
        {
            // Driven by the animated path to the end: it must end at the scoop's home, unturned.
            const Vector3 home = Layout::InClipSpace(Layout::SCOOP_HOME);
            EXPECT_NEAR(FieldAt(*clip, "field:m_scoopPosition.x", end), home.x, 1e-4f) << name;
            EXPECT_NEAR(FieldAt(*clip, "field:m_scoopPosition.z", end), home.z, 1e-4f) << name;
            EXPECT_NEAR(FieldAt(*clip, "field:m_scoopRotation.y", end), 0.0f, 1e-3f) << name;
        }
        // The cone rests in its holder.
        const Vector3 cone = Layout::InClipSpace(Layout::CONE_STAND);
        EXPECT_NEAR(FieldAt(*clip, "field:m_conePosition.y", end), cone.y, 1e-4f) << name;
    }
    // The reset picks the scoop up where "PlaceScoop" left it.
    const auto place = SceneClip(SceneAnimator::ANIM_PLACESCOOP);
    const auto reset = SceneClip(SceneAnimator::ANIM_RESETSCOOPANDCONE);
    EXPECT_NEAR(FieldAt(*reset, "field:m_scoopPosition.y", 0.0f),
                FieldAt(*place, "field:m_scoopPosition.y", place->Length()), 1e-4f);
    // The reset must begin at full blend as well as at the same height. A lower blend would pull
    // the scoop towards its start pose on the first frame.
    EXPECT_NEAR(FieldAt(*reset, "field:m_scoopBlend", 0.0f), 1.0f, 1e-4f);
}

// --- The framing ---------------------------------------------------------------------------------------------------

TEST_F(ParlourFixture, LookingDownTheCameraSeesTheWholeTubAndTheCone)
{
    const Content::SceneClips::RigPose down = Content::SceneClips::LookingDownPose();
    m_parlour.cameraController->GetTransform().SetLocalPosition(down.position);
    m_parlour.cameraController->GetTransform().SetLocalEulerAngles(down.rotation);
    // The camera's own offset under the controller is cleared, so the view comes from the
    // looking-down pose alone.
    m_parlour.camera->GetTransform().SetLocalPosition(Vector3(0.0f));
    const float h = Layout::TUB_HALF_SIZE;
    const Vector3 c = Layout::TUB_SURFACE_CENTRE;
    // The four corners of the tub's surface, then a point 2.5 above the cone's stand and one on
    // the side of its rim. If these are in view, so is the area between them.
    const Vector3 points[] = {c + Vector3(-h, 0, -h),
                              c + Vector3(h, 0, -h),
                              c + Vector3(-h, 0, h),
                              c + Vector3(h, 0, h),
                              Layout::CONE_STAND + Vector3(0, 2.5f, 0),
                              Layout::CONE_STAND + Vector3(Layout::CONE_RADIUS, 0, 0)};
    for (const Vector3& point : points)
    {
        const Vector3 viewport = m_parlour.camera->WorldToViewportPoint(point);
        // Viewport coordinates run from 0 to 1 across the picture, so each point must keep a
        // margin of 2 percent from the edges.
        EXPECT_GT(viewport.x, 0.02f);
        EXPECT_LT(viewport.x, 0.98f);
        EXPECT_GT(viewport.y, 0.02f);
        EXPECT_LT(viewport.y, 0.98f);
        // A point behind the camera can still project to x and y inside the picture, so the depth
        // is checked as well.
        EXPECT_GT(viewport.z, 0.0f);
    }
}

} // namespace
