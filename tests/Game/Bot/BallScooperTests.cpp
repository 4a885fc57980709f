// The bot's hand in the parlour, on every level of the game's own data: it brings the scoop to the start of its cut
// without cutting, scoops each ball through pointer 0 alone, and the judging passes every ball it makes as ordered
// and fails the one it makes wrong on purpose. The real scoop controller, ball, painter, surface and depth map do
// the scooping; the placing of each ball runs through the scene's own choreography.
#include "Game/Scene/SceneTestSupport.h"

#include "content/Scene/Parlour.h"
#include "content/Scene/ParlourLayout.h"
#include "content/Scene/SceneClips.h"

#include "Engine/Scene/Scene.h"
#include "Game/Bot/BallScooper.h"
#include "Game/Bot/BotFinger.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelLoader.h"
#include "Game/Levels/LevelManager.h"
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

const LevelSet& GameLevels()
{
    static const LevelSet levels = []
    {
        LevelSetLoadResult loaded = LevelLoader::LoadAssets(SCOOPS_ASSETS_DIR);
        EXPECT_TRUE(loaded) << loaded.error;
        return std::move(loaded.levelSet);
    }();
    return levels;
}

std::string Shares(const std::vector<float>& shares)
{
    std::string text;
    for (const float share : shares)
    {
        text += std::to_string(static_cast<int>(share * 100.0f + 0.5f)) + "% ";
    }
    return text;
}

// The parlour with one level of the game's data in its tub, as the game manager's level reset leaves it, the
// camera looking down at the tub.
class BotParlour : public SceneTests::QuietScene
{
protected:
    void Open(const std::shared_ptr<const Level>& level)
    {
        m_scene.CreateObject("Level Manager").AddComponent<LevelManager>();
        LevelManager::Instance()->SetLevels({level}, 0);
        m_parlour = Content::BuildParlour(m_scene, {.assetsFolder = SCOOPS_ASSETS_DIR});
        GameManager& game = *GameManager::Instance();
        game.m_iceCreamBall = m_parlour.iceCreamBall;
        game.m_iceCreamBallTexture = m_parlour.iceCreamBallTexture;
        game.m_scoopController = m_parlour.scoopController;
        game.m_coneParent = m_parlour.coneParent;
        m_parlour.surface->CreateNewSurface();
        m_parlour.iceCreamBallTexture->NewLevel();
        m_parlour.coneParent->CreateNewCone();
        const Content::SceneClips::RigPose down = Content::SceneClips::LookingDownPose();
        m_parlour.cameraController->GetTransform().SetLocalPosition(down.position);
        m_parlour.cameraController->GetTransform().SetLocalEulerAngles(down.rotation);
        m_parlour.sceneAnimator->StartScreen();
        m_scene.StepFrames(2);
        m_scene.GetPointers().SetSource([this](Pointers& pointers) { Feed(pointers); });
    }

    ~BotParlour() override { m_scene.GetPointers().SetSource({}); }

    void Feed(Pointers& pointers)
    {
        if (m_scooping)
        {
            m_scooper.Step(pointers, m_finger, Clock::HEADLESS_FRAME_SECONDS, {});
        }
    }

    // Scoops the ball being made for `target`, judges it as done does and has the choreography place it; the
    // ball's census and its penalty.
    struct Ball
    {
        bool scooped = false;
        bool planMet = false;
        std::vector<float> planned;
        bool cutWithoutCuttingOnTheWay = true;
        std::vector<float> shares;
        int penalty = 0;
    };
    Ball PlayBall(const OrderPlanner::Target& target)
    {
        Ball ball;
        const LevelManager& levels = *LevelManager::Instance();
        m_scooper = BallScooper({.scoopController = m_parlour.scoopController,
                                 .iceCreamBall = m_parlour.iceCreamBall,
                                 .iceCreamBallTexture = m_parlour.iceCreamBallTexture,
                                 .surface = m_parlour.surface},
                                {.sensitivity = Content::ParlourLayout::SCOOP_SENSITIVITY});
        m_scooper.Begin(target, levels.SurfaceFlavourTextureForCurrentLevel(), levels.GetAvailableColours());
        ball.planMet = m_scooper.GetPlan().meetsTarget;
        ball.planned = m_scooper.GetPlan().prediction.sharesAtRelease;
        m_scooping = true;
        for (int frame = 0; frame < 1200 && !m_scooper.IsDone(); ++frame)
        {
            // Until the hold at the start, the strokes never let the scoop down.
            if (m_scooper.GetPhase() == BallScooper::Phase::Approach && m_parlour.scoopController->IsDrawing())
            {
                ball.cutWithoutCuttingOnTheWay = false;
            }
            m_scene.StepFrame();
        }
        m_scooping = false;
        m_scene.StepFrame();
        ball.scooped = m_scooper.IsDone() && m_parlour.iceCreamBall->BallIsReady();
        ball.shares = m_scooper.MeasureBall(levels.GetAvailableColours());
        GameManager& game = *GameManager::Instance();
        const int before = game.m_penaltyCount;
        GameplayEvents::SendPlaceScoopEvent();
        ball.penalty = game.m_penaltyCount - before;
        // The drop, and the scoop back at the tub (or the turn to the toppings after the last ball).
        for (int frame = 0; frame < 400 && m_parlour.scoopController->ScoopBlockerCount() != 0 &&
                            game.GetGameStage() != GameManager::GameStage::TOPPINGS;
             ++frame)
        {
            m_scene.StepFrame();
        }
        return ball;
    }

    Content::Parlour m_parlour;
    BallScooper m_scooper;
    BotFinger m_finger;
    bool m_scooping = false;
};

class EveryLevel : public BotParlour, public testing::WithParamInterface<int>
{
};

TEST_P(EveryLevel, EachBallMadeAsOrderedPassesTheJudging)
{
    const LevelSet& levels = GameLevels();
    ASSERT_LT(static_cast<size_t>(GetParam()), levels.levels.size());
    Open(levels.levels[static_cast<size_t>(GetParam())]);
    const LevelManager& manager = *LevelManager::Instance();
    GameplayEvents::SendStartScoopingEvent();
    for (int b = 0; b < manager.NumberOfBallsInCurrentLevel(); ++b)
    {
        ASSERT_EQ(GameManager::Instance()->m_currentBallNumber, b);
        ASSERT_EQ(m_parlour.scoopController->ScoopBlockerCount(), 0) << "the scoop is free for ball " << b + 1;
        const OrderPlanner::Target target =
            OrderPlanner::OrderTarget(manager.GetRequiredColoursForBall(b), manager.GetAvailableColours());
        const Ball ball = PlayBall(target);
        EXPECT_TRUE(ball.planMet) << "ball " << b + 1 << " planned " << Shares(ball.planned);
        EXPECT_TRUE(ball.scooped) << "ball " << b + 1;
        EXPECT_TRUE(ball.cutWithoutCuttingOnTheWay) << "ball " << b + 1;
        EXPECT_EQ(ball.penalty, 0) << "ball " << b + 1 << " came out " << Shares(ball.shares);
    }
    EXPECT_EQ(GameManager::Instance()->GetGameStage(), GameManager::GameStage::TOPPINGS) << "every ball was placed";
}

TEST_P(EveryLevel, AFirstBallMadeWrongOnPurposeFailsTheJudging)
{
    const LevelSet& levels = GameLevels();
    Open(levels.levels[static_cast<size_t>(GetParam())]);
    const LevelManager& manager = *LevelManager::Instance();
    const std::vector<Colour>& palette = manager.GetAvailableColours();
    const OrderPlanner::Target order = OrderPlanner::OrderTarget(manager.GetRequiredColoursForBall(0), palette);
    // All of a colour not ordered, or one ordered colour without the others.
    int wrongColour = -1;
    for (size_t i = 0; i < palette.size() && wrongColour < 0; ++i)
    {
        wrongColour = order.allowed[i] ? -1 : static_cast<int>(i);
    }
    if (wrongColour < 0 && order.NeededColours().size() >= 2)
    {
        wrongColour = order.NeededColours().front();
    }
    if (wrongColour < 0)
    {
        GTEST_SKIP() << "the tub holds only the one ordered flavour: no ball can miss this order";
    }
    GameplayEvents::SendStartScoopingEvent();
    const Ball ball = PlayBall(OrderPlanner::SingleColourTarget(wrongColour, static_cast<int>(palette.size())));
    EXPECT_TRUE(ball.scooped);
    EXPECT_EQ(ball.penalty, 1) << "came out " << Shares(ball.shares);
}

INSTANTIATE_TEST_SUITE_P(GameData, EveryLevel, testing::Range(0, 20),
                         [](const testing::TestParamInfo<int>& param)
                         { return "level" + std::to_string(param.param + 1); });

} // namespace
