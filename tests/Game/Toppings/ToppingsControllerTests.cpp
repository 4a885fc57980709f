// The toppings controller through a real cone and its rig, driven the way the game screen drives it through the
// cone stack: a record counts only the time something really flowed (not the swings), a release before the
// bottle has arrived pours nothing, presses add up, one sauce silences the others, a one-shot counts as fully
// applied at once and places a tilted piece on the top ball per press, and each new cone links its sauces into
// the camera's fluid renderers in the same slots.
#include "ToppingsTestSupport.h"

#include "Engine/Base/Log.h"
#include "Engine/Fluid/FluidRenderer.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Platform/HapticType.h"
#include "Game/Camera/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace ToppingsTests;
using Engine::Vector3;
using ToppingType = ToppingsController::ToppingType;

class ToppingsControllerTest : public ToppingsFixture
{
protected:
    float HowLong(const ToppingRef& topping) const { return m_coneParent->HowLongWasToppingPouredFor(topping); }
    Engine::Fluid::FluidEmitter& Emitter(ToppingType type) const
    {
        return *Controller().Emitters()[static_cast<size_t>(type)];
    }
    std::vector<bool> ShownBottles() const
    {
        std::vector<bool> shown;
        for (const auto& bottle : Controller().Bottles())
        {
            shown.push_back(bottle->IsActiveSelf());
        }
        return shown;
    }
};

// --- Pouring ----------------------------------------------------------------------------------------------------

TEST_F(ToppingsControllerTest, ARecordCountsOnlyTheFlowAndPressesAddUp)
{
    const ToppingRef caramel = MakeTopping("caramel", ToppingType::CARAMEL);
    Step(); // the cone's first frame: everything silenced and empty
    Engine::Log::Capture capture;
    for (int press = 1; press <= 2; ++press)
    {
        m_coneParent->StartPouringTopping(caramel);
        EXPECT_EQ(ShownBottles(), (std::vector<bool>{true, false, false, false, false}));
        const int swing = StepUntilPouring();
        // The bottle's swing takes the clip's half second (and the frame in which its end is noticed).
        EXPECT_NEAR(static_cast<float>(swing) * FRAME, BOTTLE_IN_SECONDS, 2.5f * FRAME) << press;
        EXPECT_TRUE(Emitter(ToppingType::CARAMEL).IsEnabled());
        EXPECT_EQ(Emitter(ToppingType::CARAMEL).EmissionSpeed(), ToppingsController::EMIT_SPEED);

        Step(71); // 1.2 s of flow, counted from the frame the bottle arrived
        m_coneParent->StopPouringTopping(caramel);
        EXPECT_FALSE(Controller().IsPouring());
        EXPECT_EQ(Emitter(ToppingType::CARAMEL).EmissionSpeed(), 0.0f);
        const float poured = HowLong(caramel);
        EXPECT_NEAR(poured, 1.2f * static_cast<float>(press), 1.5f * FRAME) << press;
        Step(40); // the swing out counts nothing
        EXPECT_EQ(HowLong(caramel), poured) << press;
        EXPECT_EQ(ShownBottles(), std::vector<bool>(5, false)) << "gone once it has left";
    }
    EXPECT_EQ(capture.IndexOf("start CARAMEL"), 0);
    EXPECT_GT(capture.IndexOf("stop CARAMEL"), 0);
    // The poured sauce stays in the simulation; the emitter is left enabled at speed 0.
    EXPECT_GT(Emitter(ToppingType::CARAMEL).ParticleCount(), 0);
    EXPECT_TRUE(Emitter(ToppingType::CARAMEL).IsEnabled());
}

TEST_F(ToppingsControllerTest, AReleaseWhileTheBottleSwingsInPoursNothing)
{
    const ToppingRef chocolate = MakeTopping("chocolate", ToppingType::CHOCOLATE);
    Step();
    m_coneParent->StartPouringTopping(chocolate);
    Step(12); // 0.2 s: still on its way
    m_coneParent->StopPouringTopping(chocolate);
    Step(60);
    EXPECT_EQ(HowLong(chocolate), 0.0f);
    EXPECT_EQ(Emitter(ToppingType::CHOCOLATE).EmittedCount(), 0);
    EXPECT_FALSE(Emitter(ToppingType::CHOCOLATE).IsEnabled()) << "never switched on";
    EXPECT_EQ(ShownBottles(), std::vector<bool>(5, false));
    EXPECT_FALSE(Controller().IsPouring());
}

TEST_F(ToppingsControllerTest, OneSauceSilencesTheOthersAndTheReleaseStopsTheCurrentOne)
{
    const ToppingRef caramel = MakeTopping("caramel", ToppingType::CARAMEL);
    const ToppingRef raspberry = MakeTopping("raspberry", ToppingType::RASPBERRY);
    Step();
    m_coneParent->StartPouringTopping(caramel);
    ASSERT_GT(StepUntilPouring(), 0);
    // A second button pressed over the first: its bottle takes over and the first sauce stops at once; the new
    // one flows (and counts) only once its bottle has arrived.
    m_coneParent->StartPouringTopping(raspberry);
    EXPECT_EQ(ShownBottles(), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(Emitter(ToppingType::CARAMEL).EmissionSpeed(), 0.0f);
    const float caramelPoured = HowLong(caramel);
    EXPECT_GT(StepUntilPouring(), 20);
    EXPECT_EQ(HowLong(caramel), caramelPoured);
    EXPECT_NEAR(HowLong(raspberry), FRAME, 0.5f * FRAME);
    EXPECT_EQ(Emitter(ToppingType::CARAMEL).EmissionSpeed(), 0.0f);
    EXPECT_EQ(Emitter(ToppingType::RASPBERRY).EmissionSpeed(), ToppingsController::EMIT_SPEED);
    // The release names the first button, but what stops is the topping started last.
    Engine::Log::Capture capture;
    m_coneParent->StopPouringTopping(caramel);
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"stop CARAMEL"});
    EXPECT_EQ(Emitter(ToppingType::RASPBERRY).EmissionSpeed(), 0.0f);
    EXPECT_GT(HowLong(raspberry), 0.0f);
}

TEST_F(ToppingsControllerTest, TheShakerSprinklesOnlyOnceItHasArrived)
{
    // Ground under the spawner, so that every piece lands and stays.
    Engine::SceneObject& ground = GetScene().CreateObject("Ground");
    ground.AddComponent<Engine::Physics::BoxCollider>(Vector3(10.0f, 1.0f, 10.0f));
    const ToppingRef sprinkles = MakeSprinkles(60.0f);
    Step();
    m_coneParent->StartPouringTopping(sprinkles);
    EXPECT_EQ(ShownBottles(), (std::vector<bool>{false, false, false, false, true}));
    Step(10);
    EXPECT_FALSE(Spawner().IsSprinkling());
    ASSERT_GT(StepUntilPouring(), 0);
    EXPECT_TRUE(Spawner().IsSprinkling());
    EXPECT_EQ(Spawner().ActiveTopping(), sprinkles);
    Step(30);
    m_coneParent->StopPouringTopping(sprinkles);
    EXPECT_FALSE(Spawner().IsSprinkling());
    EXPECT_NEAR(HowLong(sprinkles), 0.5f, 1.5f * FRAME);
    EXPECT_GE(Spawner().GetTransform().ChildCount(), 29) << "a piece a frame at 60 per second";
}

// --- One-shot pieces --------------------------------------------------------------------------------------------

TEST_F(ToppingsControllerTest, AOneShotIsFullyAppliedAtOnceAndEachPressPlacesATiltedPiece)
{
    const ToppingRef cherry = MakeCherry();
    Step();
    PlaceBall({0.0f, 1.0f, 0.0f});
    const Vector3 topBall{0.3f, 2.4f, -0.2f};
    PlaceBall(topBall);
    EXPECT_EQ(HowLong(cherry), 0.0f);
    for (int press = 1; press <= 2; ++press)
    {
        m_coneParent->AddOneShotTopping(cherry);
        EXPECT_EQ(HowLong(cherry), 3.4028235e38f) << press;
        EXPECT_EQ(HowLong(cherry), std::numeric_limits<float>::max());
    }
    const Engine::Transform& spawner = Spawner().GetTransform();
    ASSERT_EQ(spawner.ChildCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const Engine::Transform& piece = spawner.GetChild(i);
        EXPECT_TRUE(Engine::Maths::ApproximatelyEqual(piece.Position(), topBall));
        // Tilted off the vertical by 0.7 to 1 times the piece's limit (20 degrees by default), to either side.
        const float tilt =
            std::acos(std::clamp(glm::dot(piece.Up(), Engine::Maths::Up()), -1.0f, 1.0f)) * Engine::Maths::RAD_TO_DEG;
        EXPECT_GE(tilt, 14.0f - 1e-3f) << i;
        EXPECT_LE(tilt, 20.0f + 1e-3f) << i;
    }
    const int heavy = static_cast<int>(Engine::HapticType::Heavy);
    EXPECT_EQ(m_haptics.triggered, (std::vector<int>{heavy, heavy}));
    // A one-shot never falls.
    Step(30);
    EXPECT_TRUE(Engine::Maths::ApproximatelyEqual(spawner.GetChild(0).Position(), topBall));
}

TEST_F(ToppingsControllerTest, AOneShotWithNoBallToSitOnCountsButPlacesNothing)
{
    const ToppingRef cherry = MakeCherry();
    m_coneParent->AddOneShotTopping(cherry);
    EXPECT_EQ(HowLong(cherry), ToppingsController::ONE_SHOT_RECORD);
    EXPECT_EQ(Spawner().GetTransform().ChildCount(), 0);
    EXPECT_TRUE(m_haptics.triggered.empty());
}

// --- Bottles, names, renderers ----------------------------------------------------------------------------------

TEST_F(ToppingsControllerTest, ActivateBottleShowsOnlyThatTypesBottleAndNoneHidesAll)
{
    Controller().ActivateBottle(ToppingType::STRAWBERRY);
    EXPECT_EQ(ShownBottles(), (std::vector<bool>{false, false, false, true, false}));
    Controller().ActivateBottle(ToppingType::SPRINKLES);
    EXPECT_EQ(ShownBottles(), (std::vector<bool>{false, false, false, false, true}));
    Controller().ActivateBottle(ToppingType::NONE);
    EXPECT_EQ(ShownBottles(), std::vector<bool>(5, false));
}

struct NameCase
{
    const char* name;
    ToppingType type;
};

class ToppingTypeNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(ToppingTypeNames, AreMatchedExactlyWithCase)
{
    EXPECT_EQ(ToppingsController::ToppingTypeFromString(GetParam().name), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(ToppingsController, ToppingTypeNames,
                         testing::Values(NameCase{"CARAMEL", ToppingType::CARAMEL},
                                         NameCase{"SPRINKLES", ToppingType::SPRINKLES},
                                         NameCase{"ONE_SHOT", ToppingType::ONE_SHOT},
                                         NameCase{"NONE", ToppingType::NONE}, NameCase{"sprinkles", ToppingType::NONE},
                                         NameCase{"One_Shot", ToppingType::NONE},
                                         NameCase{"CARAMEL ", ToppingType::NONE}, NameCase{"", ToppingType::NONE}));

TEST_F(ToppingsControllerTest, EveryNewConeLinksItsSaucesIntoTheSameSlots)
{
    Engine::SceneObject& camera = GetScene().CreateObject("Camera");
    auto& opaque = camera.AddComponent<Engine::Fluid::FluidRenderer>();
    auto& clear = camera.AddComponent<Engine::Fluid::FluidRenderer>(
        Engine::Fluid::FluidRendererSettings{.type = Engine::Fluid::FluidRenderType::SemiTransparent});
    GetScene()
        .CreateObject("Camera Rig")
        .AddComponent<CameraController>(CameraController::Settings{.fluidRenderers = {&opaque, &clear}});
    for (int cone = 0; cone < 2; ++cone)
    {
        if (cone > 0)
        {
            m_coneParent->CreateNewCone();
        }
        Step();
        for (int slot = 0; slot < 4; ++slot)
        {
            EXPECT_EQ(
                opaque.Slot(slot),
                Controller().Emitters()[static_cast<size_t>(slot)]->GetComponent<Engine::Fluid::ParticleRenderer>())
                << cone << " " << slot;
            EXPECT_EQ(clear.Slot(slot), nullptr);
        }
    }
    EXPECT_FALSE(opaque.IsEnabled()) << "the rig leaves its fluid renderers off; each sauce draws itself";
}

} // namespace
