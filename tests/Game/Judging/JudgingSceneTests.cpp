// Balls judged through the real scene: the parlour as content builds it (headless, the null renderer) over a tub
// whose flavour map is split into two known regions, the scoop driven by pointer 0 as a finger drives it (press,
// hold until the scoop goes down, drag, let go) through the real scoop controller, ball and painter, then
// PlaceScoop on the bus, on which the real game manager counts the ball's flavour pixels and adds its penalty.
//
// Every drag starts where the scoop rests, the middle of the tub, and runs straight up the screen (along world z),
// so the strip it cuts is centred on world x 0 and as wide as the ball; each case puts the boundary between the two
// flavours where the strip should fall: far to one side (one colour only), through the middle (half and half), or
// off the middle by a fifth of the strip's width (seventy and thirty). The ball is painted whole when the curl
// turns into a ball, from the whole strip then (1 to 1.7 units wide, 1.33 on average), and only in patches after
// that, so a fifth is 0.27 units.
#include "Game/Scene/SceneTestSupport.h"

#include "content/Scene/Parlour.h"
#include "content/Scene/ParlourLayout.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Texture.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scene/SceneAnimator.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Engine;
namespace Layout = Content::ParlourLayout;

const Colour STRAWBERRY = ToColour(Colour32{0xF7, 0xA6, 0xBA, 0xFF});
const Colour MINT = ToColour(Colour32{0xB4, 0xE8, 0xC8, 0xFF});
const Colour CHOCOLATE = ToColour(Colour32{0x7C, 0x4A, 0x2F, 0xFF});

constexpr float FRAME = 1.0f / 60.0f;
// World units per second up the tub: a steady drag well inside the scoop's top speed.
constexpr float DRAG_SPEED = 3.0f;
// Five units of drag: the curl turns into a ball after about 2.7 and the ball has grown to about size 2 by the end.
constexpr int DRAG_FRAMES = 100;

// A tub picture: strawberry left of world x `boundaryX`, mint from there on (u follows world x over the tub).
std::shared_ptr<Texture> Regions(float boundaryX)
{
    constexpr int SIZE = 256;
    const float boundaryU = boundaryX / (2.0f * Layout::TUB_HALF_SIZE) + 0.5f;
    auto texture = std::make_shared<Texture>(TextureSettings{.width = SIZE, .height = SIZE});
    for (int y = 0; y < SIZE; ++y)
    {
        for (int x = 0; x < SIZE; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(SIZE);
            texture->SetPixel(x, y, u < boundaryU ? STRAWBERRY : MINT);
        }
    }
    texture->Apply();
    return texture;
}

struct JudgedBall
{
    std::string name;
    float boundaryX;                                // where the flavours meet, world x
    std::vector<std::pair<Colour, float>> order;    // wanted colours, percent
    std::vector<std::pair<Colour, float>> expected; // census shares the scoop should have come back with
    int penalty;
};

void PrintTo(const JudgedBall& ball, std::ostream* out)
{
    *out << ball.name;
}

class JudgingThroughTheScene : public SceneTests::QuietScene, public testing::WithParamInterface<JudgedBall>
{
protected:
    // The parlour over a one-ball level with the case's flavour regions, reset as the game manager resets a level,
    // and free to scoop.
    void Build(const JudgedBall& ball)
    {
        auto level = std::make_shared<Level>();
        level->iceCreamSurfaceImage = Regions(ball.boundaryX);
        level->iceCreamFlavoursImage = Regions(ball.boundaryX);
        level->iceCreamSubSurfaceImage = Regions(ball.boundaryX);
        level->availableColours = {STRAWBERRY, MINT, CHOCOLATE};
        level->balls.resize(1);
        for (const auto& [colour, percentage] : ball.order)
        {
            level->balls[0].ballColours.push_back({colour, percentage});
        }
        level->name = "judging test level";
        m_scene.CreateObject("Level Manager").AddComponent<LevelManager>();
        LevelManager::Instance()->SetLevels({level}, 0);

        m_parlour = Content::BuildParlour(m_scene, {.assetsFolder = SCOOPS_ASSETS_DIR});
        m_game = GameManager::Instance();
        m_game->m_iceCreamBallTexture = m_parlour.iceCreamBallTexture;
        m_game->m_scoopController = m_parlour.scoopController;
        m_game->m_currentBallNumber = 0;
        m_game->m_penaltyCount = 0;
        m_parlour.surface->CreateNewSurface();
        m_parlour.iceCreamBallTexture->NewLevel();
        m_parlour.coneParent->CreateNewCone();
        m_parlour.sceneAnimator->StartScreen();
        m_scene.StepFrames(2);
        GameplayEvents::SendStartScoopingEvent();
        m_scene.StepFrames(5);
    }

    // A finger down where it stands, held still past the scoop's hold, dragged straight up the screen at
    // DRAG_SPEED for `frames` frames, and lifted.
    void ScoopUpTheTub(int frames)
    {
        Pointers& pointers = m_scene.GetPointers();
        const float pixelsPerUnit = static_cast<float>(pointers.ScreenSize().x) / Layout::SCOOP_SENSITIVITY;
        Vector2 finger{270.0f, 200.0f};
        pointers.QueuePress(0, finger);
        m_scene.StepFrames(static_cast<int>(Layout::SCOOP_HOLD_SECONDS / FRAME) + 10);
        ASSERT_TRUE(m_parlour.scoopController->IsDrawing()) << "the hold is over: the scoop is down and cutting";
        for (int i = 0; i < frames; ++i)
        {
            finger.y += DRAG_SPEED * FRAME * pixelsPerUnit;
            pointers.QueueMove(0, finger);
            m_scene.StepFrame();
        }
        pointers.QueueRelease(0, finger);
        m_scene.StepFrame();
    }

    std::vector<float> Census() const
    {
        std::vector<IceCreamBallTexture::ColourPercentage> census;
        for (const Colour& colour : LevelManager::Instance()->GetAvailableColours())
        {
            census.emplace_back(colour);
        }
        m_parlour.iceCreamBallTexture->CountUpColours(census);
        std::vector<float> shares;
        for (const auto& entry : census)
        {
            shares.push_back(entry.percentage);
        }
        return shares;
    }

    static float ShareIn(const std::vector<float>& shares, const Colour& colour)
    {
        return shares[static_cast<size_t>(
            GameManager::BestColourMatch(colour, LevelManager::Instance()->GetAvailableColours()))];
    }

    Content::Parlour m_parlour;
    GameManager* m_game = nullptr;
};

TEST_P(JudgingThroughTheScene, TheGameManagerJudgesTheBallTheScoopMade)
{
    const JudgedBall& ball = GetParam();
    Build(ball);
    ScoopUpTheTub(DRAG_FRAMES);
    const IceCreamBall& scooped = *m_parlour.iceCreamBall;
    ASSERT_TRUE(scooped.BallIsReady()) << "the curl has turned into a ball";
    EXPECT_GT(m_parlour.scoopController->Position().z, 4.0f) << "the scoop went up the tub";
    EXPECT_NEAR(m_parlour.scoopController->Position().x, 0.0f, 1e-3f) << "and straight";

    const std::vector<float> shares = Census();
    for (const auto& [colour, share] : ball.expected)
    {
        EXPECT_NEAR(ShareIn(shares, colour), share, 0.08f) << "ball of size " << scooped.Size();
    }
    Log::Capture capture;
    const int before = m_game->m_penaltyCount;
    GameplayEvents::SendPlaceScoopEvent();
    EXPECT_EQ(m_game->m_penaltyCount - before, ball.penalty);
    bool judged = false;
    for (const std::string& line : capture.Texts())
    {
        judged = judged || line.rfind("missedAColour ", 0) == 0;
    }
    EXPECT_TRUE(judged) << "the game manager wrote its verdict";
}

INSTANTIATE_TEST_SUITE_P(
    Balls, JudgingThroughTheScene,
    testing::Values(
        // One colour only: the boundary lies well clear of the strip.
        JudgedBall{"OneColourAsOrdered", 3.0f, {{STRAWBERRY, 100.0f}}, {{STRAWBERRY, 1.0f}, {MINT, 0.0f}}, 0},
        JudgedBall{"TheWrongColour", 3.0f, {{MINT, 100.0f}}, {{STRAWBERRY, 1.0f}, {MINT, 0.0f}}, 1},
        JudgedBall{"OneColourOfATwoColourOrder",
                   3.0f,
                   {{STRAWBERRY, 50.0f}, {MINT, 50.0f}},
                   {{STRAWBERRY, 1.0f}, {MINT, 0.0f}},
                   1},
        // Through the middle of the strip.
        JudgedBall{"HalfAndHalf", 0.0f, {{STRAWBERRY, 50.0f}, {MINT, 50.0f}}, {{STRAWBERRY, 0.5f}, {MINT, 0.5f}}, 0},
        // A fifth of the strip's width right of the middle.
        JudgedBall{"SeventyThirty", 0.27f, {{STRAWBERRY, 70.0f}, {MINT, 30.0f}}, {{STRAWBERRY, 0.7f}, {MINT, 0.3f}}, 0},
        JudgedBall{
            "SeventyThirtyForAOneColourOrder", 0.27f, {{STRAWBERRY, 100.0f}}, {{STRAWBERRY, 0.7f}, {MINT, 0.3f}}, 1}),
    [](const testing::TestParamInfo<JudgedBall>& param) { return param.param.name; });

} // namespace
