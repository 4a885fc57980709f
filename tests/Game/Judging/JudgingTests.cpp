// The customer's verdict: a ball is judged from the ball painter's real flavour pixels against the level's palette
// and order (the lenient thresholds, the log line), the toppings from the cone's pour records, and the stars from
// the penalties that the bus handlers collect.
#include "Game/Levels/GameTestSupport.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Base/Log.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scooping/IceCreamBallTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace
{
using namespace GameTests;
using Engine::Colour;

// A typical test here gives LevelManager a single made-up level, paints known pixel counts on the
// ball or adds pour times to the cone's records, then asks for the penalty. JudgingTest sets the
// shared stage: a ball painter, a cone with its records, and the manager that judges them. The
// parameterised suites run one check over a table of cases, while the last tests send
// GameplayEvents so that penalties add up in m_penaltyCount as in play. The level has to be in
// place before a verdict is asked for, because the palette and the order come from it.
const Colour STRAWBERRY = Engine::ToColour(Engine::Colour32{0xF7, 0xA6, 0xBA, 0xFF});
const Colour VANILLA = Engine::ToColour(Engine::Colour32{0xF8, 0xE8, 0xC4, 0xFF});
const Colour CHOCOLATE = Engine::ToColour(Engine::Colour32{0x7C, 0x4A, 0x2F, 0xFF});
constexpr int BALL_PIXELS = IceCreamBallTexture::TEXTURE_PIXELS;

// Percentages are on the 0..100 scale of the level files, while the painted shares they are held
// against are fractions: 50 here stands against 0.5 of the pixels. The sum is not checked, so a
// case may order 85 in total.
BallRequirement Wanted(std::vector<std::pair<Colour, float>> colours)
{
    BallRequirement ball;
    for (const auto& [colour, percentage] : colours)
    {
        ball.ballColours.push_back({colour, percentage});
    }
    return ball;
}

class JudgingTest : public GameSceneFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it makes the scene that the components below are added to.
        GameSceneFixture::SetUp();
        m_quiet = std::make_unique<SaveDataTests::QuietLog>();
        m_ballTexture = &GetScene().CreateObject("BallPainter").AddComponent<IceCreamBallTexture>();
        m_ballTexture->CreateBallAndTexture(); // no sphere to show it on: the flavour pixels are all that counts
        ConeParent& coneParent = *ConeParent::Instance();
        coneParent.m_coneTemplate = MakeConeTemplate();
        // The template must be set before this call, which builds the cone whose pour records the
        // topping tests fill through Records().
        coneParent.CreateNewCone();
        m_manager = GameManager::Instance();
        m_manager->m_iceCreamBallTexture = m_ballTexture;
        // The end of the toppings plays the reference panel's outro; a panel without clips plays nothing.
        m_manager->m_referenceImageAnimator = &GetScene().CreateObject("Reference").AddComponent<VLCore::UIAnimator>();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the log is released while the scene still stands,
        // then the base drops the scene.
        m_quiet.reset();
        GameSceneFixture::TearDown();
    }

    // The list holds just this level, so it is the one judged; calling this again replaces it.
    void UseLevel(LevelRecipe recipe) { LevelManager::Instance()->SetLevels({MakeLevel(recipe)}, 0); }

    // Paints the ball's flavour pixels: each colour given so many of them, in order; the rest stays as it was.
    void PaintBall(const std::vector<std::pair<Colour, int>>& colours)
    {
        // Writes straight into the texture's own pixels, the same ones the verdict counts, so no
        // scooping has to be simulated.
        std::span<Engine::Colour32> pixels = m_ballTexture->BallFlavourTexture()->EditPixels32();
        size_t next = 0;
        for (const auto& [colour, count] : colours)
        {
            // Stops a case whose counts add up to more than the texture holds before the fill runs
            // past the end. A failed ASSERT leaves PaintBall only; the calling test carries on.
            ASSERT_LE(next + static_cast<size_t>(count), pixels.size());
            std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(next), count, Engine::ToColour32(colour));
            next += static_cast<size_t>(count);
        }
    }

    // Looks the cone up on each call instead of keeping a pointer, so it follows whatever cone
    // ConeParent currently holds.
    ToppingsController& Records() { return *ConeParent::Instance()->m_coneSystem->ToppingsController(); }

    // This and m_manager are borrowed: the scene owns both components, so neither pointer may be
    // used once the scene or its object is gone.
    IceCreamBallTexture* m_ballTexture = nullptr;
    GameManager* m_manager = nullptr;
    std::unique_ptr<SaveDataTests::QuietLog> m_quiet;
};

// Rounds to the nearest whole pixel. Cases that fill the ball give the last colour BALL_PIXELS
// minus the others instead of a second rounded share, so the counts add up exactly and no red from
// the unpainted ball is left over.
int Pixels(double share)
{
    return static_cast<int>(std::lround(share * BALL_PIXELS));
}

// --- A ball ----------------------------------------------------------------------------------------------------

struct BallCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    BallRequirement wanted;
    // Painted in this order from the first pixel; an empty list leaves the ball as
    // CreateBallAndTexture made it.
    std::vector<std::pair<Colour, int>> ball;
    // 0 or 1: a ball that is wrong in both ways still costs one.
    int penalty;
    bool missed;
    bool wrong;
};

class BallVerdict : public JudgingTest, public testing::WithParamInterface<BallCase>
{
};

TEST_P(BallVerdict, FollowsTheLenientThresholds)
{
    UseLevel({.palette = {STRAWBERRY, VANILLA, CHOCOLATE}, .balls = {GetParam().wanted}});
    PaintBall(GetParam().ball);
    // Opened after the level and the ball are ready, so the single line expected below can only
    // come from the verdict.
    Engine::Log::Capture capture;
    EXPECT_EQ(m_manager->CalculatePenaltyForBall(), GetParam().penalty);
    // An ASSERT, because the first line is indexed below and must exist.
    ASSERT_EQ(capture.Lines().size(), 1u);
    // Only the start of the line is compared: worstError depends on how the shares round to whole
    // pixels, and its exact text is checked in a test of its own.
    const std::string start = std::string("missedAColour ") + (GetParam().missed ? "True" : "False") +
                              ", includedWrongColour = " + (GetParam().wrong ? "True" : "False") + ", worstError = ";
    EXPECT_EQ(capture.Lines()[0].text.substr(0, start.size()), start);
}

// Two limits of 0.1 decide the cases. A wanted colour is missed when its share is too small: at
// 95/5 vanilla has 0.05. The ball holds too much else when the wanted shares leave more than a
// tenth: 0.89 leaves 0.11 and fails, 0.9 passes. With 0.8 + 0.05 both happen, as 0.15 is left
// over. With the zero share, 0.85 + 0.1 leaves 0.05, which passes. Two wanted colours on one entry
// read 0.5 + 0.5 = 1, so the chocolate half goes unnoticed.
INSTANTIATE_TEST_SUITE_P(
    GameManager, BallVerdict,
    testing::Values(
        // 35 points off the order, yet no colour below a tenth and nothing else in the ball.
        BallCase{"EightyFiveFifteenPasses",
                 Wanted({{STRAWBERRY, 50}, {VANILLA, 50}}),
                 {{STRAWBERRY, Pixels(0.85)}, {VANILLA, BALL_PIXELS - Pixels(0.85)}},
                 0,
                 false,
                 false},
        BallCase{"NinetyFiveFiveMissesTheSecondColour",
                 Wanted({{STRAWBERRY, 50}, {VANILLA, 50}}),
                 {{STRAWBERRY, Pixels(0.95)}, {VANILLA, BALL_PIXELS - Pixels(0.95)}},
                 1,
                 true,
                 false},
        BallCase{"EightyNineElevenHasTooMuchOfAnother",
                 Wanted({{STRAWBERRY, 100}}),
                 {{STRAWBERRY, Pixels(0.89)}, {CHOCOLATE, BALL_PIXELS - Pixels(0.89)}},
                 1,
                 false,
                 true},
        BallCase{"NinetyTenPasses",
                 Wanted({{STRAWBERRY, 100}}),
                 {{STRAWBERRY, Pixels(0.9)}, {CHOCOLATE, BALL_PIXELS - Pixels(0.9)}},
                 0,
                 false,
                 false},
        BallCase{
            "MissedAndWrongIsStillOnePenalty",
            Wanted({{STRAWBERRY, 50}, {VANILLA, 50}}),
            {{STRAWBERRY, Pixels(0.8)}, {VANILLA, Pixels(0.05)}, {CHOCOLATE, BALL_PIXELS - Pixels(0.8) - Pixels(0.05)}},
            1,
            true,
            true},
        // Vanilla's share of 0 never misses, but its pixels still count towards the total (0.85 alone would fail).
        BallCase{
            "AZeroShareIsNeverMissedButCounts",
            Wanted({{STRAWBERRY, 85}, {VANILLA, 0}}),
            {{STRAWBERRY, Pixels(0.85)}, {VANILLA, Pixels(0.1)}, {CHOCOLATE, BALL_PIXELS - Pixels(0.85) - Pixels(0.1)}},
            0,
            false,
            false},
        BallCase{"AZeroShareThatIsAbsentIsNotMissed",
                 Wanted({{STRAWBERRY, 100}, {VANILLA, 0}}),
                 {{STRAWBERRY, BALL_PIXELS}},
                 0,
                 false,
                 false},
        BallCase{"AColourOutsideThePaletteIsJudgedByTheNearest",
                 Wanted({{Colour(0.95f, 0.62f, 0.72f, 0.3f), 100}}),
                 {{STRAWBERRY, BALL_PIXELS}},
                 0,
                 false,
                 false},
        // Two wanted colours nearest the same palette entry both read its share, and it is counted twice.
        BallCase{"TwoWantedColoursOfOneEntryBothReadIt",
                 Wanted({{STRAWBERRY, 50}, {Colour(0.95f, 0.62f, 0.72f, 1.0f), 50}}),
                 {{STRAWBERRY, BALL_PIXELS / 2}, {CHOCOLATE, BALL_PIXELS / 2}},
                 0,
                 false,
                 false},
        // A ball never painted is all red, which is nearest to chocolate here.
        BallCase{"AnUnpaintedBallCountsAsItsRed", Wanted({{STRAWBERRY, 100}}), {}, 1, true, true}),
    [](const testing::TestParamInfo<BallCase>& param) { return std::string(param.param.name); });

// The first order is 0.5/0.5 against 0.75/0.25, off by 0.25 on both colours. The second wants
// chocolate 0.25 and vanilla 0.75 but finds 0 and 0.25: the deviations are 0.25 and 0.5, and the
// larger is written. Chocolate is missed, and the wanted colours cover just 0.25 of the ball.
TEST_F(JudgingTest, TheLogLineWritesTheVerdictAndTheWorstDeviation)
{
    UseLevel({.palette = {STRAWBERRY, VANILLA, CHOCOLATE},
              .balls = {Wanted({{STRAWBERRY, 50}, {VANILLA, 50}}), Wanted({{CHOCOLATE, 25}, {VANILLA, 75}})}});
    // Quarters are exact in binary floating point, so the log shows 0.25 and 0.5 without trailing
    // digits.
    PaintBall({{STRAWBERRY, BALL_PIXELS * 3 / 4}, {VANILLA, BALL_PIXELS / 4}});
    Engine::Log::Capture capture;
    m_manager->CalculatePenaltyForBall();
    // The second ball's order, against the same painted ball.
    m_manager->m_currentBallNumber = 1;
    EXPECT_EQ(m_manager->CalculatePenaltyForBall(), 1);
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{
                                   "missedAColour False, includedWrongColour = False, worstError = 0.25",
                                   "missedAColour True, includedWrongColour = True, worstError = 0.5",
                               }));
}

TEST(GameManagerFormats, FloatsAreShortestRoundTripAndBooleansCapitalised)
{
    EXPECT_EQ(GameManager::FormatFloat(0.35f), "0.35");
    EXPECT_EQ(GameManager::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(GameManager::FormatFloat(0.0f), "0");
    EXPECT_EQ(GameManager::FormatFloat(1.0f), "1");
    // The subtraction lands on a neighbour of the float nearest 0.35, so the shortest text that
    // reads back to the same value needs more digits than the 0.35 above.
    EXPECT_EQ(GameManager::FormatFloat(0.85f - 0.5f), "0.35000002");
    // The exponent form begins between this value and the next: 0.00001 is written with a
    // two-digit exponent, 0.0001 still in plain digits.
    EXPECT_EQ(GameManager::FormatFloat(1e-5f), "1E-05");
    EXPECT_EQ(GameManager::FormatFloat(0.0001f), "0.0001");
    EXPECT_EQ(GameManager::FormatBool(true), "True");
    EXPECT_EQ(GameManager::FormatBool(false), "False");
}

TEST(GameManagerJudging, BestColourMatchIsTheNearestWithTiesToTheLowerIndex)
{
    const std::vector<Colour> palette{Colour(1, 0, 0, 1), Colour(0, 1, 0, 1), Colour(0, 0, 1, 1), Colour(0, 1, 0, 0)};
    // Squared distances: 0.01 + 0.04 + 0.01 = 0.06 to red, against 0.81 + 0.64 + 0.01 = 1.46 to
    // green, so index 0 wins.
    EXPECT_EQ(GameManager::BestColourMatch(Colour(0.9f, 0.2f, 0.1f, 1), palette), 0);
    EXPECT_EQ(GameManager::BestColourMatch(Colour(0.1f, 0.2f, 0.9f, 1), palette), 2);
    // Entries 1 and 3 differ only in alpha, which does not count: the lower index keeps it.
    EXPECT_EQ(GameManager::BestColourMatch(Colour(0, 1, 0, 0), palette), 1);
    // Exactly halfway between red and green.
    EXPECT_EQ(GameManager::BestColourMatch(Colour(0.5f, 0.5f, 0, 1), palette), 0);
    // An empty palette also gives 0, so the result alone does not tell a caller that there is an
    // entry to read.
    EXPECT_EQ(GameManager::BestColourMatch(Colour(0.5f, 0.5f, 0, 1), {}), 0);
}

// --- The toppings ----------------------------------------------------------------------------------------------

struct ToppingCase
{
    const char* name;
    // In seconds, like the next field; 0 means that no record is made at all.
    float caramel;   // wanted
    float chocolate; // offered, not wanted
    bool cherry;     // wanted one-shot
    int penalty;
};

class ToppingsVerdict : public JudgingTest, public testing::WithParamInterface<ToppingCase>
{
};

TEST_P(ToppingsVerdict, CountsToppingsPouredForHalfASecond)
{
    const ToppingRef caramel = MakeTopping("caramel", ToppingTypes::ToppingType::CARAMEL);
    const ToppingRef chocolate = MakeTopping("chocolate", ToppingTypes::ToppingType::CHOCOLATE);
    const ToppingRef cherry = MakeTopping("cherry", ToppingTypes::ToppingType::ONE_SHOT);
    // The level holds the very pointers that are poured below. Chocolate is offered but not
    // required, so pouring it for long enough is a mistake.
    UseLevel({.offered = {caramel, chocolate, cherry}, .required = {caramel, cherry}});
    if (GetParam().caramel > 0.0f)
    {
        Records().AddToRecord(caramel, GetParam().caramel);
    }
    if (GetParam().chocolate > 0.0f)
    {
        Records().AddToRecord(chocolate, GetParam().chocolate);
    }
    if (GetParam().cherry)
    {
        // A one-shot topping has no pour time to add; it goes through ConeParent, and the verdict
        // must still count it as served.
        ConeParent::Instance()->AddOneShotTopping(cherry);
    }
    Engine::Log::Capture capture;
    EXPECT_EQ(LevelManager::Instance()->ToppingsPenalty(), GetParam().penalty);
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"Toppings penalty : " + std::to_string(GetParam().penalty)});
}

// Half a second is inclusive both ways: 0.5 of caramel is enough and 0.5 of chocolate is too much,
// while 0.49 counts as not poured. With nothing at all, caramel and cherry are both missing, yet
// the penalty stays 1: the toppings are judged as a whole.
INSTANTIATE_TEST_SUITE_P(LevelManager, ToppingsVerdict,
                         testing::Values(ToppingCase{"AsOrderedAtExactlyHalfASecond", 0.5f, 0.0f, true, 0},
                                         ToppingCase{"AWantedSauceJustShort", 0.49f, 0.0f, true, 1},
                                         ToppingCase{"AnUnwantedSauceAtHalfASecond", 2.0f, 0.5f, true, 1},
                                         ToppingCase{"AnUnwantedSauceJustUnder", 2.0f, 0.49f, true, 0},
                                         ToppingCase{"TheCherryMissing", 2.0f, 0.0f, false, 1},
                                         ToppingCase{"NothingAtAll", 0.0f, 0.0f, false, 1}),
                         [](const testing::TestParamInfo<ToppingCase>& param)
                         { return std::string(param.param.name); });

TEST_F(JudgingTest, ToppingsAreComparedByIdentityAndOnlyOfferedOnesCount)
{
    const ToppingRef caramel = MakeTopping("caramel", ToppingTypes::ToppingType::CARAMEL);
    // Same id, type and other fields, but a different object, so its pour time is kept apart from
    // caramel's.
    const auto lookalike = std::make_shared<Topping>(*caramel);
    const ToppingRef strawberry = MakeTopping("strawberry", ToppingTypes::ToppingType::STRAWBERRY);
    // Strawberry is wanted but not offered: it can never cost a star.
    UseLevel({.offered = {caramel}, .required = {caramel, strawberry}});
    Records().AddToRecord(lookalike, 3.0f);
    EXPECT_EQ(LevelManager::Instance()->ToppingsPenalty(), 1) << "a copy of the wanted topping is another topping";
    // The lookalike's 3 seconds stay on record, but it is not among the offered toppings, so they
    // cost nothing once caramel reaches the half second.
    Records().AddToRecord(caramel, 0.5f);
    EXPECT_EQ(LevelManager::Instance()->ToppingsPenalty(), 0);
    // A topping without a record reads as 0 seconds.
    EXPECT_EQ(Records().HowLongWasToppingPouredFor(strawberry), 0.0f);
}

// --- The stars -------------------------------------------------------------------------------------------------

TEST_F(JudgingTest, EachPenaltyCostsAStarDownToOne)
{
    // Three stars less one per penalty, held at 1: the last two entries would otherwise be 0 and
    // -1.
    const std::vector<int> stars{3, 2, 1, 1, 1};
    for (int penalties = 0; penalties < 5; ++penalties)
    {
        m_manager->m_penaltyCount = penalties;
        EXPECT_EQ(m_manager->NumberOfStarsScored(), stars[static_cast<size_t>(penalties)]) << penalties;
    }
    EXPECT_EQ(GameManager::MAX_STARS, 3);
    // These limits are pinned because the shares in the ball cases were picked to fall just on
    // either side of them.
    EXPECT_EQ(GameManager::MIN_REQUIRED_RIGHT_COLOUR, 0.1f);
    EXPECT_EQ(GameManager::MAX_TOLERATED_WRONG_COLOURS, 0.1f);
}

TEST_F(JudgingTest, ThreeWrongBallsAndWrongToppingsOnTheBusGiveOneStar)
{
    const ToppingRef caramel = MakeTopping("caramel", ToppingTypes::ToppingType::CARAMEL);
    UseLevel({.palette = {STRAWBERRY, VANILLA, CHOCOLATE},
              .balls = {Wanted({{VANILLA, 100}}), Wanted({{VANILLA, 100}}), Wanted({{VANILLA, 100}})},
              .offered = {caramel},
              .required = {caramel}});
    PaintBall({{STRAWBERRY, BALL_PIXELS}});
    for (int ball = 0; ball < 3; ++ball)
    {
        // The test sets the ball number itself, so each event is judged against the next ball of
        // the order.
        m_manager->m_currentBallNumber = ball;
        GameplayEvents::SendPlaceScoopEvent();
        // The count is read straight after the send, so the handler has to run within it and add
        // to the total, not replace it.
        EXPECT_EQ(m_manager->m_penaltyCount, ball + 1);
    }
    GameplayEvents::SendStartToppingsEvent();
    EXPECT_EQ(m_manager->GetGameStage(), GameManager::GameStage::TOPPINGS);
    Engine::Log::Capture capture;
    // No caramel was poured, so the toppings add a fourth penalty; 3 - 4 would be -1 star without
    // the lower limit.
    GameplayEvents::SendFinishedToppingsEvent();
    EXPECT_TRUE(capture.Contains("Toppings penalty : 1"));
    EXPECT_EQ(m_manager->m_penaltyCount, 4);
    EXPECT_EQ(m_manager->GetGameStage(), GameManager::GameStage::POST_TOPPINGS);
    EXPECT_EQ(m_manager->NumberOfStarsScored(), 1) << "never 0 stars";
}

TEST_F(JudgingTest, AGoodBallAndGoodToppingsGiveThreeStars)
{
    const ToppingRef caramel = MakeTopping("caramel", ToppingTypes::ToppingType::CARAMEL);
    UseLevel({.palette = {STRAWBERRY, VANILLA},
              .balls = {Wanted({{VANILLA, 100}})},
              .offered = {caramel},
              .required = {caramel}});
    PaintBall({{VANILLA, BALL_PIXELS}});
    GameplayEvents::SendPlaceScoopEvent();
    Records().AddToRecord(caramel, 1.0f);
    // Sent without the start event: the toppings are judged from the level and the records alone.
    GameplayEvents::SendFinishedToppingsEvent();
    EXPECT_EQ(m_manager->m_penaltyCount, 0);
    EXPECT_EQ(m_manager->NumberOfStarsScored(), 3);
}

TEST_F(JudgingTest, TheHandlersAreSubscribedOnceAndLeaveWithTheManager)
{
    // The events are shared by the whole process, so a count of exactly 1 also shows that no
    // manager from an earlier test is still subscribed.
    EXPECT_EQ(GameplayEvents::PlaceScoop.HandlerCount(), 1);
    EXPECT_EQ(GameplayEvents::StartToppings.HandlerCount(), 1);
    EXPECT_EQ(GameplayEvents::FinishedToppings.HandlerCount(), 1);
    // Destroyed at once, so the counts can be read on the next lines. m_manager points to nothing
    // usable from here on.
    GetScene().Destroy(m_manager->GetSceneObject(), Engine::Destruction::Now);
    EXPECT_EQ(GameplayEvents::PlaceScoop.HandlerCount(), 0);
    EXPECT_EQ(GameplayEvents::StartToppings.HandlerCount(), 0);
    EXPECT_EQ(GameplayEvents::FinishedToppings.HandlerCount(), 0);
}

} // namespace
