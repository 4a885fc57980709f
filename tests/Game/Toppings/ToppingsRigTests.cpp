// The toppings as content builds them, in the real parlour: the cone template carries the whole rig in
// ToppingType order, the pieces the topping data names are registered with what a piece needs, "BottleIn" brings
// the nozzle over the top ball so that the sauce lands on it and stays there (also when the cone is carried off),
// the shaker's sprinkles and the cherry end up on the top ball, and sauce that misses the cone is removed where it
// reaches the counter.
#include "Game/Scene/SceneTestSupport.h"

#include "content/Scene/Parlour.h"
#include "content/Scene/ParlourLayout.h"
#include "content/Toppings/ToppingsRig.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/ParticleRenderer.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Layers.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Resources.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Toppings/OneShotSeat.h"
#include "Game/Toppings/Sprinkle.h"
#include "Game/Toppings/SprinkleColour.h"
#include "Game/Toppings/SprinkleController.h"
#include "Game/Toppings/ToppingRegistry.h"
#include "Game/Toppings/ToppingsController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Engine;
namespace Layout = Content::ParlourLayout;
using ToppingType = ToppingsController::ToppingType;

ToppingRegistry LoadToppings()
{
    ToppingRegistry::LoadResult loaded =
        ToppingRegistry::LoadFolder(std::filesystem::path(SCOOPS_ASSETS_DIR) / "toppings");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    return std::move(loaded.registry);
}

// --- The template -----------------------------------------------------------------------------------------------

class ToppingsRigTemplate : public SceneTests::QuietScene
{
};

TEST_F(ToppingsRigTemplate, TheConeCarriesTheWholeRigInToppingTypeOrder)
{
    SceneObject& root = Content::MakeConeTemplate()->Instantiate(m_scene);
    const Cone* cone = root.GetComponent<Cone>();
    ASSERT_NE(cone, nullptr);
    const ToppingsController* controller = cone->ToppingsController();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetAnimator(), nullptr);
    EXPECT_TRUE(controller->GetAnimator()->HasAnimationStateWithName(ToppingsController::ANIM_BOTTLEIN));
    EXPECT_TRUE(controller->GetAnimator()->HasAnimationStateWithName(ToppingsController::ANIM_BOTTLEOUT));

    // Four sauce bottles and the shaker, all hidden until their topping starts.
    const std::vector<std::string> bottles{"Caramel", "Chocolate", "Raspberry", "Strawberry", "Sprinkle Shaker"};
    ASSERT_EQ(controller->Bottles().size(), bottles.size());
    for (size_t i = 0; i < bottles.size(); ++i)
    {
        EXPECT_EQ(controller->Bottles()[i]->Name(), bottles[i]);
        EXPECT_FALSE(controller->Bottles()[i]->IsActiveSelf()) << bottles[i];
    }
    ASSERT_NE(controller->GetSprinkleController(), nullptr);
    EXPECT_EQ(controller->GetSprinkleController()->GetShakerTemplate(),
              controller->Bottles()[static_cast<size_t>(ToppingType::SPRINKLES)].Get());

    // One emitter per sauce, each drawn by its own particle renderer in its own slot, each a colour of its own.
    ASSERT_EQ(controller->Emitters().size(), 4u);
    EXPECT_EQ(controller->FluidRendererForEmitters(), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(controller->ParticleRendererOrder(), (std::vector<std::int32_t>{0, 1, 2, 3}));
    for (size_t i = 0; i < 4; ++i)
    {
        const Fluid::FluidEmitter& emitter = *controller->Emitters()[i];
        EXPECT_NE(emitter.GetComponent<Fluid::ParticleRenderer>(), nullptr) << i;
        EXPECT_EQ(emitter.GetSceneObject().Name(), bottles[i]);
        for (size_t j = 0; j < i; ++j)
        {
            EXPECT_NE(emitter.GetColour(), controller->Emitters()[j]->GetColour()) << i << " " << j;
        }
        // Not under a bottle: hiding the bottle must not hide the sauce.
        for (const auto& bottle : controller->Bottles())
        {
            EXPECT_FALSE(emitter.GetTransform().IsChildOf(bottle->GetTransform()));
        }
    }
}

TEST_F(ToppingsRigTemplate, EveryPieceTheToppingsNameIsRegisteredAsAPiece)
{
    Content::MakeConeTemplate();
    const ToppingRegistry toppings = LoadToppings();
    int pieces = 0;
    for (const ToppingRef& topping : toppings.All())
    {
        for (const std::string& path : topping->sprinkleTemplates)
        {
            const Template* piece = Resources::Load(path);
            ASSERT_NE(piece, nullptr) << path;
            const Sprinkle* sprinkle = piece->PrototypeComponent<Sprinkle>();
            ASSERT_NE(sprinkle, nullptr) << path;
            EXPECT_EQ(sprinkle->IsACherry(), topping->sauceType == ToppingType::ONE_SHOT) << path;
            // The collider and the body on the piece's own object: the layer the contacts read is that object's.
            EXPECT_NE(sprinkle->GetComponent<Physics::Collider>(), nullptr) << path;
            const auto* body = sprinkle->GetComponent<Physics::RigidBody>();
            ASSERT_NE(body, nullptr) << path;
            EXPECT_TRUE(body->IsKinematic()) << path;
            if (sprinkle->IsACherry())
            {
                EXPECT_NE(sprinkle->GetComponent<OneShotSeat>(), nullptr);
            }
            else
            {
                const auto* colour = sprinkle->GetComponent<SprinkleColour>();
                ASSERT_NE(colour, nullptr) << path;
                EXPECT_GE(colour->Materials().size(), 5u) << "several bright colours";
            }
            ++pieces;
        }
    }
    EXPECT_EQ(pieces, 4) << "the rod, the ball, the star and the cherry";
}

// --- In the parlour ---------------------------------------------------------------------------------------------

class ToppingsInTheParlour : public SceneTests::QuietScene
{
protected:
    ToppingsInTheParlour()
    {
        m_parlour = Content::BuildParlour(m_scene, {.assetsFolder = SCOOPS_ASSETS_DIR});
        m_toppings = LoadToppings();
        m_parlour.coneParent->CreateNewCone();
        // Three balls of the usual size, stacked as the choreography stacks them.
        for (int i = 0; i < 3; ++i)
        {
            m_parlour.coneParent->MoveToAccomodateIceCreamBalls();
            SceneObject& ball = m_scene.CreateObject("Ball");
            ball.AddComponent<MeshRenderer>().SetMesh(MeshBuilder::Sphere({.radius = 0.51f}));
            ball.GetTransform().SetPosition(TopBallCentre());
            ball.GetTransform().SetLocalScale(Vector3(2.0f));
            ball.GetTransform().SetParent(m_parlour.coneParent->Cone(), true);
            m_parlour.coneParent->AddABall(&ball.GetTransform());
        }
        m_scene.StepFrames(2);
    }

    static Vector3 TopBallCentre() { return Layout::CONE_STAND + Vector3(0.0f, Layout::BALL_ABOVE_RIM, 0.0f); }
    static constexpr float TOP_BALL_RADIUS = 1.02f;

    ToppingsController& Controller() const { return *m_parlour.coneParent->m_coneSystem->ToppingsController(); }

    // Holds the topping's button through the bottle's half-second swing in and `flowingFrames` more, then lets go.
    void Hold(const ToppingRef& topping, int flowingFrames)
    {
        m_parlour.coneParent->StartPouringTopping(topping);
        m_scene.StepFrames(30 + flowingFrames);
        m_parlour.coneParent->StopPouringTopping(topping);
    }

    Content::Parlour m_parlour;
    ToppingRegistry m_toppings;
};

TEST_F(ToppingsInTheParlour, TheBallsOnTheConeAreMadeSolid)
{
    const Transform& active = *m_parlour.coneParent->Cone();
    int solid = 0;
    for (const Transform* child : active.Children())
    {
        if (const auto* collider = child->GetSceneObject().GetComponent<Physics::SphereCollider>(); collider)
        {
            ++solid;
            EXPECT_NEAR(collider->Radius() * child->LossyScale().x, TOP_BALL_RADIUS, 1e-3f);
        }
    }
    EXPECT_EQ(solid, 3);
}

TEST_F(ToppingsInTheParlour, TheBottleArrivesOverTheTopBallAndItsSauceStaysOnIt)
{
    const ToppingRef caramel = m_toppings.Find("caramel");
    ASSERT_NE(caramel, nullptr);
    m_parlour.coneParent->StartPouringTopping(caramel);
    for (int frame = 0; frame < 60 && !Controller().IsPouring(); ++frame)
    {
        m_scene.StepFrame();
    }
    ASSERT_TRUE(Controller().IsPouring());
    const Fluid::FluidEmitter& emitter = *Controller().Emitters()[0];
    const Vector3 nozzle = emitter.GetTransform().Position();
    const Vector3 top = TopBallCentre();
    EXPECT_LT(std::hypot(nozzle.x - top.x, nozzle.z - top.z), 0.6f) << "over the ball";
    EXPECT_GT(nozzle.y, top.y + TOP_BALL_RADIUS + 0.4f);
    EXPECT_LT(nozzle.y, top.y + TOP_BALL_RADIUS + 1.6f);
    EXPECT_GT(glm::dot(emitter.GetTransform().Forward(), -Maths::Up()), 0.7f) << "pouring downwards";

    m_scene.StepFrames(90);
    m_parlour.coneParent->StopPouringTopping(caramel);
    m_scene.StepFrames(90);
    std::vector<Vector3> particles;
    emitter.CollectPositions(particles);
    ASSERT_GT(particles.size(), 100u);
    int onTheBall = 0;
    for (const Vector3& p : particles)
    {
        const float distance = glm::length(p - top);
        onTheBall += (distance > TOP_BALL_RADIUS - 0.05f && distance < TOP_BALL_RADIUS + 0.4f && p.y > top.y) ? 1 : 0;
    }
    EXPECT_GT(onTheBall, static_cast<int>(particles.size() * 9 / 10)) << "a coat over the top of the ball";
}

// Poured warm, the sauce runs down the ball at first, then sets: it stays where it ran for as long as the cone is
// looked at (a coat held only by the particles still pushed out of the ball slid off it after about 16 seconds).
TEST_F(ToppingsInTheParlour, TheSauceRunsDownTheBallThenSetsAndStays)
{
    const ToppingRef chocolate = m_toppings.Find("chocolate");
    ASSERT_NE(chocolate, nullptr);
    Hold(chocolate, 150);
    m_scene.StepFrames(8 * 60);
    const Fluid::FluidEmitter& emitter = *Controller().Emitters()[1];
    const Vector3 top = TopBallCentre();
    std::vector<Vector3> set;
    emitter.CollectPositions(set);
    ASSERT_GT(set.size(), 300u);
    float lowest = std::numeric_limits<float>::max();
    for (const Vector3& p : set)
    {
        lowest = std::min(lowest, p.y - top.y);
    }
    // Set from the start, the same pour stays above 0.74 of the radius.
    EXPECT_LT(lowest, 0.72f * TOP_BALL_RADIUS) << "ran further down the ball's side while fresh";

    m_scene.StepFrames(40 * 60);
    std::vector<Vector3> later;
    emitter.CollectPositions(later);
    ASSERT_EQ(later.size(), set.size()) << "none dripped off";
    double moved = 0.0;
    int onTheBall = 0;
    for (size_t i = 0; i < later.size(); ++i)
    {
        moved += glm::length(later[i] - set[i]);
        const float distance = glm::length(later[i] - top);
        onTheBall += distance < TOP_BALL_RADIUS + 0.4f && later[i].y > top.y ? 1 : 0;
    }
    EXPECT_LT(moved / static_cast<double>(later.size()), 0.1) << "set: it hardly moves in 40 seconds";
    EXPECT_EQ(onTheBall, static_cast<int>(later.size())) << "all of it still on the ball's upper half";
}

TEST_F(ToppingsInTheParlour, TheSauceGoesWithTheConeWhenItIsHandedOver)
{
    const ToppingRef chocolate = m_toppings.Find("chocolate");
    ASSERT_NE(chocolate, nullptr);
    Hold(chocolate, 60);
    m_scene.StepFrames(60);
    Transform& cone = m_parlour.coneParent->m_coneSystem->GetTransform();
    const Vector3 start = cone.Position();
    const Vector3 topOffset = TopBallCentre() - start;
    // As the hand-over moves it: up 4.2 in under half a second (faster than anything falls), stopped there
    // and brought down a unit as it goes out over the counter, turned by 40 degrees.
    const Vector3 held{-3.0f, 3.2f, 5.5f};
    constexpr int FRAMES = 72;
    for (int frame = 1; frame <= FRAMES; ++frame)
    {
        const float t = static_cast<float>(frame) / FRAMES;
        const float eased = t * t * (3.0f - 2.0f * t);
        const float rise = t < 0.375f ? 4.2f * std::sin(t / 0.375f * 1.5707963f) : 4.2f - 1.0f * (t - 0.375f) / 0.625f;
        cone.SetPositionAndRotation(start + Vector3(held.x * eased, rise, held.z * eased),
                                    Maths::Euler({0.0f, -40.0f * eased, 0.0f}));
        m_scene.StepFrame();
    }
    m_scene.StepFrames(30);
    std::vector<Vector3> particles;
    Controller().Emitters()[1]->CollectPositions(particles);
    ASSERT_GT(particles.size(), 100u);
    const Vector3 top = cone.Position() + cone.Rotation() * topOffset;
    int onTheBall = 0;
    for (const Vector3& p : particles)
    {
        const float distance = glm::length(p - top);
        onTheBall += (distance < TOP_BALL_RADIUS + 0.4f && p.y > top.y) ? 1 : 0;
    }
    EXPECT_GT(onTheBall, static_cast<int>(particles.size() * 9 / 10)) << "still a coat over the top ball";
}

TEST_F(ToppingsInTheParlour, SprinklesPileUpOnTheTopBall)
{
    const ToppingRef sprinkles = m_toppings.Find("sprinkles");
    ASSERT_NE(sprinkles, nullptr);
    Hold(sprinkles, 60);
    m_scene.StepFrames(30);
    const Transform& spawner = Controller().GetSprinkleController()->GetTransform();
    const int frozenLayer = Physics::Layers::NameToLayer(Sprinkle::SPRINKLE_LAYER);
    int landed = 0;
    const Vector3 top = TopBallCentre();
    for (const Transform* child : spawner.Children())
    {
        // Frozen where they landed; the few that met a landed piece on the way tumble off the pile.
        if (child->GetSceneObject().Layer() != frozenLayer)
        {
            continue;
        }
        ++landed;
        const Vector3 p = child->Position();
        EXPECT_GT(p.y, top.y + 0.5f) << "on the top of the top ball";
        EXPECT_LT(std::hypot(p.x - top.x, p.z - top.z), 0.8f);
    }
    EXPECT_GE(landed, 30) << "a second of shaking at 40 a second";
    EXPECT_GE(landed, spawner.ChildCount() * 3 / 4) << "most of them stay on the pile";
}

TEST_F(ToppingsInTheParlour, SprinklesShakenOntoSauceStayOnTheSauce)
{
    const ToppingRef caramel = m_toppings.Find("caramel");
    const ToppingRef sprinkles = m_toppings.Find("sprinkles");
    Hold(caramel, 90);
    m_scene.StepFrames(60);
    Hold(sprinkles, 30);
    m_scene.StepFrames(10);

    // The coat's height over the ball's top, from the sauce itself.
    std::vector<Vector3> sauce;
    Controller().Emitters()[0]->CollectPositions(sauce);
    const Vector3 top = TopBallCentre();
    float coat = 0.0f;
    for (const Vector3& p : sauce)
    {
        if (std::hypot(p.x - top.x, p.z - top.z) < 0.3f && p.y > top.y)
        {
            coat = std::max(coat, glm::length(p - top) - TOP_BALL_RADIUS);
        }
    }
    ASSERT_GT(coat, 0.02f) << "a coat on the top";
    const int frozenLayer = Physics::Layers::NameToLayer(Sprinkle::SPRINKLE_LAYER);
    int onTheSauce = 0, frozen = 0;
    for (const Transform* child : Controller().GetSprinkleController()->GetTransform().Children())
    {
        if (child->GetSceneObject().Layer() == frozenLayer)
        {
            ++frozen;
            onTheSauce += glm::length(child->Position() - top) > TOP_BALL_RADIUS + coat ? 1 : 0;
        }
    }
    ASSERT_GT(frozen, 10);
    EXPECT_EQ(onTheSauce, frozen) << "none sank through the sauce to the ice cream";
}

TEST_F(ToppingsInTheParlour, TheCherrySitsOnTheTopBall)
{
    const ToppingRef cherry = m_toppings.Find("cherry");
    ASSERT_NE(cherry, nullptr);
    m_parlour.coneParent->AddOneShotTopping(cherry);
    m_scene.StepFrame();
    const Transform& spawner = Controller().GetSprinkleController()->GetTransform();
    ASSERT_EQ(spawner.ChildCount(), 1);
    const SceneObject& piece = spawner.GetChild(0).GetSceneObject();
    ASSERT_TRUE(piece.GetComponent<OneShotSeat>()->IsSeated());
    const Transform* model = piece.GetTransform().Find("Cherry Model");
    ASSERT_NE(model, nullptr);
    // Resting on the ball, a little sunk in, tilted off its very top.
    const Vector3 offset = model->Position() - TopBallCentre();
    EXPECT_NEAR(glm::length(offset), TOP_BALL_RADIUS + 0.3f * 0.7f, 0.03f);
    EXPECT_GT(offset.y, 0.9f * glm::length(offset));
    m_scene.StepFrames(60);
    EXPECT_NEAR(glm::length(model->Position() - TopBallCentre()), TOP_BALL_RADIUS + 0.3f * 0.7f, 0.03f) << "stays";
}

TEST_F(ToppingsInTheParlour, SauceThatMissesTheConeGoesWhereItReachesTheCounter)
{
    Fluid::FluidEmitter& emitter = *Controller().Emitters()[1];
    const std::vector<Vector3> drops{{-8.0f, Layout::COUNTER_TOP_Y + 0.5f, 4.0f},
                                     {-8.2f, Layout::COUNTER_TOP_Y + 0.8f, 4.0f},
                                     {6.0f, Layout::COUNTER_TOP_Y + 0.5f, 12.0f}};
    ASSERT_EQ(emitter.AddParticles(drops), 3);
    m_scene.StepFrames(60);
    EXPECT_EQ(emitter.ParticleCount(), 0);
}

} // namespace
