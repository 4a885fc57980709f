// Sprinkles: the spawner makes the whole part of its accumulated rate each frame and carries the fraction over,
// even to the next shake; a piece falls by its own law onto the first surface below where it appeared and stops
// exactly there, frozen on the "Sprinkle" layer; with nothing below it falls until height 0 and goes; a one-shot
// never moves; a falling piece that meets a landed one is handed to the physics; the kill layer destroys pieces.
// And the sprinkle manager's lookups by client id with their fallbacks.
#include "ToppingsTestSupport.h"

#include "Engine/Base/Log.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Layers.h"
#include "Game/Toppings/SprinkleManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace ToppingsTests;
using Engine::Vector3;

class SprinkleTest : public ToppingsFixture
{
protected:
    void SetUp() override
    {
        ToppingsFixture::SetUp();
        // A slab whose top is at y = 0.5 under the middle of the scene.
        Engine::SceneObject& ground = GetScene().CreateObject("Ground");
        ground.AddComponent<Engine::Physics::BoxCollider>(Vector3(4.0f, 1.0f, 4.0f));
        m_spawner = &GetScene().CreateObject("Spawner").AddComponent<SprinkleController>();
        m_spawner->GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    }

    // A piece made from `path` at `position`, as a spawner makes it.
    Sprinkle& Drop(const Vector3& position, const char* path = PIECE_PATH)
    {
        Engine::SceneObject& piece = Engine::Resources::LoadChecked(path).Instantiate(GetScene());
        piece.GetTransform().SetPosition(position);
        return *piece.GetComponent<Sprinkle>();
    }

    // Pieces the spawner makes in each of `frames` frames.
    std::vector<int> PiecesPerFrame(int frames)
    {
        std::vector<int> counts;
        for (int i = 0; i < frames; ++i)
        {
            const int before = m_spawner->GetTransform().ChildCount();
            Step();
            counts.push_back(m_spawner->GetTransform().ChildCount() - before);
        }
        return counts;
    }

    SprinkleController* m_spawner = nullptr;
};

// --- The spawner ------------------------------------------------------------------------------------------------

struct RateCase
{
    const char* name;
    float rate;
    std::vector<int> perFrame;
};

class SpawnRate : public SprinkleTest, public testing::WithParamInterface<RateCase>
{
};

TEST_P(SpawnRate, MakesTheWholePartOfTheAccumulatedRateEachFrame)
{
    m_spawner->DoSprinkling(MakeSprinkles(GetParam().rate), true);
    EXPECT_EQ(PiecesPerFrame(8), GetParam().perFrame);
}

INSTANTIATE_TEST_SUITE_P(SprinkleController, SpawnRate,
                         testing::Values(RateCase{"ThirtyAPieceEverySecondFrame", 30.0f, {0, 1, 0, 1, 0, 1, 0, 1}},
                                         RateCase{"AHundredAndFiftyTwoOrThreeAFrame", 150.0f, {2, 3, 2, 3, 2, 3, 2, 3}},
                                         RateCase{"StoppedNone", 0.0f, {0, 0, 0, 0, 0, 0, 0, 0}}),
                         [](const testing::TestParamInfo<RateCase>& param) { return std::string(param.param.name); });

TEST_F(SprinkleTest, TheFractionOfAStoppedShakeCountsTowardsTheNextOne)
{
    const ToppingRef first = MakeSprinkles(36.0f, 0.0f, "first");
    m_spawner->DoSprinkling(first, true);
    EXPECT_EQ(PiecesPerFrame(1), std::vector<int>{0});
    EXPECT_NEAR(m_spawner->Timer(), 0.6f, 1e-5f);
    m_spawner->DoSprinkling(first, false);
    EXPECT_EQ(PiecesPerFrame(5), std::vector<int>(5, 0));
    EXPECT_NEAR(m_spawner->Timer(), 0.6f, 1e-5f) << "not reset by the stop";
    // Another topping at 24 per second adds 0.4 in its first frame: with the 0.6 left over, a whole piece.
    m_spawner->DoSprinkling(MakeSprinkles(24.0f, 0.0f, "second"), true);
    EXPECT_EQ(PiecesPerFrame(1), std::vector<int>{1});
}

TEST_F(SprinkleTest, PiecesAppearInsideTheToppingsRadiusAroundTheSpawnerPlusItsOffset)
{
    auto& spawner = GetScene()
                        .CreateObject("Offset Spawner")
                        .AddComponent<SprinkleController>(SprinkleController::Settings{.offset = {1.0f, 0.5f, 0.0f}});
    spawner.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    spawner.DoSprinkling(MakeSprinkles(600.0f, 0.3f), true);
    Step();
    ASSERT_EQ(spawner.GetTransform().ChildCount(), 10);
    for (const Engine::Transform* piece : spawner.GetTransform().Children())
    {
        // Where it appeared: it has fallen straight down since, by its first frame's step.
        const Vector3 p = piece->Position();
        EXPECT_LE(std::hypot(p.x - 1.0f, p.z), 0.3f + 1e-4f);
    }
}

// --- A piece ----------------------------------------------------------------------------------------------------

TEST_F(SprinkleTest, APieceDroppedAUnitAboveItsGroundStopsExactlyOnIt)
{
    Sprinkle& piece = Drop({0.2f, 1.5f, -0.3f});
    int frames = 0;
    while (!piece.HasLanded() && frames < 30)
    {
        Step();
        ++frames;
    }
    EXPECT_LE(frames, 4) << "a few frames at a fall of up to 267 units per second";
    // The ground is where the ray met the slab's top, to the physics' precision; the piece stops exactly there.
    const Vector3 ground = piece.GroundPosition();
    EXPECT_NEAR(ground.y, 0.5f, 1e-5f);
    EXPECT_EQ(piece.GetTransform().Position(), Vector3(0.2f, ground.y, -0.3f));
    EXPECT_EQ(piece.GetSceneObject().Layer(), Engine::Physics::Layers::NameToLayer(Sprinkle::SPRINKLE_LAYER));
    const auto* body = piece.GetComponent<Engine::Physics::RigidBody>();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UsesGravity());
    Step(20);
    EXPECT_EQ(piece.GetTransform().Position(), Vector3(0.2f, ground.y, -0.3f)) << "frozen";
}

TEST_F(SprinkleTest, ALandedPieceIsGroundForTheNextOne)
{
    Sprinkle& first = Drop({0.0f, 2.0f, 0.0f});
    Step(10);
    ASSERT_TRUE(first.HasLanded());
    Sprinkle& second = Drop({0.0f, 2.0f, 0.0f});
    Step(10);
    EXPECT_TRUE(second.HasLanded());
    EXPECT_NEAR(second.GroundPosition().y, 0.5f + PIECE_RADIUS, 1e-4f) << "on top of the first piece";
}

TEST_F(SprinkleTest, APieceWithNothingBelowFallsUntilHeightZeroAndGoes)
{
    const Engine::Ref<Engine::SceneObject> piece = &Drop({20.0f, 2.0f, 20.0f}).GetSceneObject();
    Step();
    ASSERT_FALSE(piece.IsNone());
    EXPECT_EQ(piece->GetComponent<Sprinkle>()->GroundPosition().y, Sprinkle::NO_GROUND);
    Step(10);
    EXPECT_TRUE(piece.IsNone());
}

TEST_F(SprinkleTest, AOneShotStaysExactlyWhereItWasPlaced)
{
    Sprinkle& cherry = Drop({0.1f, 1.5f, 0.1f}, CHERRY_PATH);
    EXPECT_TRUE(cherry.IsACherry());
    Step(30);
    EXPECT_EQ(cherry.GetTransform().Position(), Vector3(0.1f, 1.5f, 0.1f));
    EXPECT_FALSE(cherry.HasLanded());
}

TEST_F(SprinkleTest, AFallingPieceThatMeetsALandedOneIsHandedToThePhysics)
{
    // A landed piece (a wide one) across the path, and a piece that appears inside it: its ground is the slab
    // below, so it is still falling when the two first touch.
    Engine::SceneObject& landed = GetScene().CreateObject("Landed");
    landed.SetLayer(Engine::Physics::Layers::NameToLayer(Sprinkle::SPRINKLE_LAYER));
    landed.GetTransform().SetPosition({0.0f, 1.5f, 0.0f});
    landed.AddComponent<Engine::Physics::BoxCollider>(Vector3(1.0f, 0.2f, 1.0f));
    Sprinkle& piece = Drop({0.0f, 1.55f, 0.0f});
    Engine::Log::Capture capture;
    Step(2);
    EXPECT_NEAR(piece.GroundPosition().y, 0.5f, 1e-5f);
    EXPECT_TRUE(capture.Contains("sprinkle collision"));
    EXPECT_TRUE(piece.HasLanded());
    const auto* body = piece.GetComponent<Engine::Physics::RigidBody>();
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UsesGravity());
    EXPECT_NE(piece.GetSceneObject().Layer(), landed.Layer()) << "tumbling, not frozen";
}

TEST_F(SprinkleTest, APieceTouchingTheKillLayerGoes)
{
    // The kill layer is no ground: the piece falls into it.
    Engine::SceneObject& kill = GetScene().CreateObject("Kill");
    kill.SetLayer(Engine::Physics::Layers::NameToLayer(Sprinkle::KILL_FLUID_PARTICLES_LAYER));
    kill.GetTransform().SetPosition({10.0f, 5.0f, 0.0f});
    kill.AddComponent<Engine::Physics::BoxCollider>(Vector3(2.0f, 2.0f, 2.0f));
    const Engine::Ref<Engine::SceneObject> piece = &Drop({10.0f, 6.5f, 0.0f}).GetSceneObject();
    Step();
    ASSERT_FALSE(piece.IsNone());
    EXPECT_EQ(piece->GetComponent<Sprinkle>()->GroundPosition().y, Sprinkle::NO_GROUND);
    Step(3);
    EXPECT_TRUE(piece.IsNone());
}

TEST_F(SprinkleTest, ResetRemovesEveryPieceAndStops)
{
    m_spawner->DoSprinkling(MakeSprinkles(120.0f), true);
    Step(3);
    ASSERT_EQ(m_spawner->GetTransform().ChildCount(), 6);
    m_spawner->Reset();
    EXPECT_FALSE(m_spawner->IsSprinkling());
    Step();
    EXPECT_EQ(m_spawner->GetTransform().ChildCount(), 0);
}

// --- The sprinkle manager ---------------------------------------------------------------------------------------

struct LookupCase
{
    const char* name;
    const char* id;
    bool pattern;
    const char* found; // nullptr: none
};

class SprinkleManagerTest : public GameTests::GameSceneFixture
{
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        m_manager = SprinkleManager::Instance();
        m_manager->sprinkles = {{.m_name = "rainbow", .m_isTopping = true},
                                {.m_name = "chocolate-chips", .m_isTopping = false}};
        m_manager->m_backUpSprinkle = {.m_name = "backup-pattern", .m_isTopping = true};
        m_manager->m_backUpSprinkleTopping = {.m_name = "backup-topping", .m_isTopping = false};
    }

    SprinkleManager* m_manager = nullptr;
};

class SprinkleLookup : public SprinkleManagerTest, public testing::WithParamInterface<LookupCase>
{
};

TEST_P(SprinkleLookup, GivesTheEntryOfTheKindAskedForOrTheFallback)
{
    const SprinkleManager::SprinkleConfig* config =
        m_manager->GetSprinkleFromClientID(GetParam().id, GetParam().pattern);
    if (GetParam().found == nullptr)
    {
        EXPECT_EQ(config, nullptr);
    }
    else
    {
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->m_name, GetParam().found);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SprinkleManager, SprinkleLookup,
    testing::Values(LookupCase{"UnknownPatternGetsTheBackUpSprinkle", "mystery", true, "backup-pattern"},
                    LookupCase{"UnknownToppingGetsTheBackUpTopping", "mystery", false, "backup-topping"},
                    LookupCase{"AToppingForAPattern", "rainbow", true, "rainbow"},
                    LookupCase{"AToppingNotForOtherRequests", "rainbow", false, nullptr},
                    LookupCase{"ANonToppingNotForAPattern", "chocolate-chips", true, nullptr},
                    LookupCase{"ANonToppingForOtherRequests", "chocolate-chips", false, "chocolate-chips"}),
    [](const testing::TestParamInfo<LookupCase>& param) { return std::string(param.param.name); });

TEST_F(SprinkleManagerTest, IsToppingAnswersForTheEntryOrThePatternFallback)
{
    EXPECT_TRUE(m_manager->IsTopping("rainbow"));
    EXPECT_FALSE(m_manager->IsTopping("chocolate-chips"));
    EXPECT_TRUE(m_manager->IsTopping("mystery"));
    m_manager->m_backUpSprinkle.m_isTopping = false;
    EXPECT_FALSE(m_manager->IsTopping("mystery"));
}

} // namespace
