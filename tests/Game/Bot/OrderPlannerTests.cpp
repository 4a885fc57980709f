// The bot's planning on flavour maps drawn in code: each pixel read as the judging counts it, the targets an order
// makes, the prediction of a cut's strip, plans that bring one, two or three flavours in their shares and keep off
// the others and off dug ice cream, and the steering that follows a path under the scoop controller's limits.
#include "Game/Bot/FlavourMap.h"
#include "Game/Bot/OrderPlanner.h"
#include "Game/Bot/ScoopPilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Engine::Colour;
using Engine::Colour32;
using Engine::Vector2;

const Colour PINK{0.97f, 0.65f, 0.73f, 1.0f};
const Colour MINT{0.66f, 0.9f, 0.8f, 1.0f};
const Colour CHOCOLATE{0.49f, 0.29f, 0.18f, 1.0f};
const std::vector<Colour> PALETTE{PINK, MINT, CHOCOLATE};

constexpr int SIZE = 256;

// A 256 x 256 flavour map whose pixel at UV (u, v) is palette colour `regionAt(u, v)`.
FlavourMap DrawMap(const std::function<int(Vector2)>& regionAt, const std::vector<Colour>& palette = PALETTE)
{
    std::vector<Colour32> pixels(static_cast<size_t>(SIZE * SIZE));
    for (int y = 0; y < SIZE; ++y)
    {
        for (int x = 0; x < SIZE; ++x)
        {
            const Vector2 uv((static_cast<float>(x) + 0.5f) / SIZE, (static_cast<float>(y) + 0.5f) / SIZE);
            pixels[static_cast<size_t>(x + SIZE * y)] = Engine::ToColour32(palette[static_cast<size_t>(regionAt(uv))]);
        }
    }
    return FlavourMap(SIZE, SIZE, pixels, palette);
}

BallRequirement::BallColour Wanted(const Colour& colour, float percentage)
{
    return {.color = colour, .percentage = percentage};
}

const OrderPlanner::DugCells NOTHING_DUG{};

// --- The flavour map --------------------------------------------------------------------------------------------

TEST(FlavourMap, ReadsEachPixelAsItsNearestPaletteColourAndOffTheMapAsBlack)
{
    // A pixel a little off pink still counts as pink; the painter paints black off the map, and black counts as
    // the darkest colour, chocolate.
    const Colour offPink{0.9f, 0.6f, 0.7f, 1.0f};
    const FlavourMap map = DrawMap([](Vector2 uv) { return uv.x < 0.5f ? 0 : 1; }, {offPink, MINT, CHOCOLATE});
    const FlavourMap judged(
        SIZE, SIZE, std::vector<Colour32>(static_cast<size_t>(SIZE * SIZE), Engine::ToColour32(offPink)), PALETTE);
    EXPECT_EQ(judged.ColourAt({0.3f, 0.3f}), 0);
    EXPECT_EQ(map.ColourAt({0.25f, 0.5f}), 0);
    EXPECT_EQ(map.ColourAt({0.75f, 0.5f}), 1);
    EXPECT_EQ(map.BlackColour(), 2);
    EXPECT_EQ(map.ColourAt({0.5f, 1.0f}), 2) << "v = 1 lies past the last row";
    EXPECT_EQ(map.ColourAt({0.5f, -0.1f}), 2);
    EXPECT_EQ(map.ColourAt({1.1f, 0.5f}), 0) << "a u past 1 runs into the next row's first pixels, as the painter's";
    const std::vector<float> shares = map.Shares();
    EXPECT_FLOAT_EQ(shares[0], 0.5f);
    EXPECT_FLOAT_EQ(shares[1], 0.5f);
}

TEST(FlavourMap, BoundaryLiesWhereTwoFlavoursTouch)
{
    const FlavourMap map = DrawMap([](Vector2 uv) { return uv.x < 0.5f ? 0 : (uv.y < 0.5f ? 1 : 2); });
    const std::vector<Vector2> pinkToMint = map.Boundary(0, 1, 0);
    ASSERT_EQ(pinkToMint.size(), static_cast<size_t>(SIZE / 2));
    for (const Vector2& point : pinkToMint)
    {
        EXPECT_NEAR(point.x, 0.5f - 0.5f / SIZE, 1e-6f);
        EXPECT_LT(point.y, 0.5f);
    }
    EXPECT_EQ(map.Boundary(0, 1, 10).size(), 10u) << "thinned";
    EXPECT_TRUE(map.Boundary(0, 0, 0).empty()) << "a flavour does not border itself";
}

// --- Targets ----------------------------------------------------------------------------------------------------

TEST(OrderTarget, ReadsTheOrderAsTheJudgingDoes)
{
    // Two entries on the same flavour add up; shares that do not make a whole are scaled to one; a colour not in
    // the tub is its nearest flavour; a share of 0 may be in the ball but need not.
    const Colour nearlyMint{0.6f, 0.95f, 0.75f, 1.0f};
    const OrderPlanner::Target target = OrderPlanner::OrderTarget(
        {Wanted(PINK, 30.0f), Wanted(PINK, 10.0f), Wanted(nearlyMint, 40.0f), Wanted(CHOCOLATE, 0.0f)}, PALETTE, 0.05f);
    EXPECT_FLOAT_EQ(target.shares[0], 0.5f);
    EXPECT_FLOAT_EQ(target.shares[1], 0.5f);
    EXPECT_FLOAT_EQ(target.shares[2], 0.0f);
    EXPECT_FLOAT_EQ(target.minimumShares[0], 0.15f);
    EXPECT_FLOAT_EQ(target.minimumShares[2], 0.0f);
    EXPECT_EQ(target.allowed, (std::vector<bool>{true, true, true}));
    EXPECT_FLOAT_EQ(target.minimumAllowedTotal, 0.95f);
    EXPECT_EQ(target.NeededColours(), (std::vector<int>{0, 1}));
}

struct SharesCase
{
    const char* what;
    std::vector<float> shares;
    bool passes;
};

TEST(OrderTarget, PassesOnlyWithTheMarginsAboveTheJudgingsThresholds)
{
    // Wanted: pink 50 %, mint 50 %; with a margin of 0.05 a share needs 0.15 and the two together 0.95.
    const OrderPlanner::Target target =
        OrderPlanner::OrderTarget({Wanted(PINK, 50.0f), Wanted(MINT, 50.0f)}, PALETTE, 0.05f);
    const std::vector<SharesCase> cases{
        {"as ordered", {0.5f, 0.5f, 0.0f}, true},
        {"far from the shares but above a tenth and a half", {0.84f, 0.16f, 0.0f}, true},
        {"mint below the margin", {0.86f, 0.14f, 0.0f}, false},
        {"six hundredths of chocolate", {0.47f, 0.47f, 0.06f}, false},
        {"four hundredths of chocolate", {0.48f, 0.48f, 0.04f}, true},
    };
    for (const SharesCase& c : cases)
    {
        EXPECT_EQ(OrderPlanner::Meets(target, c.shares), c.passes) << c.what;
    }
    const OrderPlanner::Target single = OrderPlanner::SingleColourTarget(2, 3, 0.94f);
    EXPECT_TRUE(OrderPlanner::Meets(single, {0.0f, 0.05f, 0.95f}));
    EXPECT_FALSE(OrderPlanner::Meets(single, {0.0f, 0.07f, 0.93f}));
}

// --- Prediction -------------------------------------------------------------------------------------------------

TEST(OrderPlanner, PredictsTheCurlOnUntouchedIceCreamAndNothingTakenOverDugCells)
{
    const OrderPlanner planner;
    const FlavourMap map = DrawMap([](Vector2) { return 0; });
    const std::vector<Vector2> path{{0.2f, 0.5f}, {0.8f, 0.5f}};
    const OrderPlanner::Prediction plain = planner.Predict(map, NOTHING_DUG, path);
    ASSERT_TRUE(plain.complete);
    // 1.6 ball sizes of travel, the ball growing a step at every sample: about 2.5 world units.
    EXPECT_NEAR(plain.ballAt, planner.CurlLength(), 0.06f);
    EXPECT_NEAR(planner.CurlLength(), 2.49f, 0.02f);
    EXPECT_NEAR(plain.releaseAt - plain.ballAt, planner.GetSettings().extension, 0.06f);
    EXPECT_FLOAT_EQ(plain.sharesAtBall[0], 1.0f);

    // A dug band one world unit wide across the path: the ball takes nothing there and turns a unit later.
    OrderPlanner::DugCells dug{.width = 128, .height = 128, .depth = std::vector<float>(128 * 128, 0.0f)};
    for (int y = 0; y < 128; ++y)
    {
        for (int x = 0; x < 128; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / 128.0f;
            if (u > 0.3f && u < 0.3f + 1.0f / 14.0f)
            {
                dug.depth[static_cast<size_t>(x + 128 * y)] = 1.0f;
            }
        }
    }
    const OrderPlanner::Prediction around = planner.Predict(map, dug, path);
    ASSERT_TRUE(around.complete);
    EXPECT_NEAR(around.ballAt - plain.ballAt, 1.0f, 0.1f);
    EXPECT_FALSE(planner.Predict(map, NOTHING_DUG, {{0.5f, 0.5f}, {0.55f, 0.5f}}).complete)
        << "a path too short for the ball to turn";
}

// --- Plans ------------------------------------------------------------------------------------------------------

struct PlanCase
{
    const char* what;
    std::function<int(Vector2)> regions;
    std::vector<BallRequirement::BallColour> order;
};

void PrintTo(const PlanCase& c, std::ostream* out)
{
    *out << c.what;
}

class OrderPlannerPlans : public testing::TestWithParam<PlanCase>
{
};

TEST_P(OrderPlannerPlans, MeetTheOrderWithRoomToSpareAndStayInside)
{
    const PlanCase& c = GetParam();
    const OrderPlanner planner;
    const FlavourMap map = DrawMap(c.regions);
    const OrderPlanner::Target target = OrderPlanner::OrderTarget(c.order, PALETTE);
    const OrderPlanner::Plan plan = planner.MakePlan(map, NOTHING_DUG, target, {0.5f, 0.5f});
    ASSERT_FALSE(plan.path.empty());
    EXPECT_TRUE(plan.meetsTarget);
    EXPECT_TRUE(OrderPlanner::Meets(target, plan.prediction.sharesAtBall));
    EXPECT_TRUE(OrderPlanner::Meets(target, plan.prediction.sharesAtRelease));
    for (const Vector2& point : plan.path)
    {
        EXPECT_GE(point.x, planner.GetSettings().minUV);
        EXPECT_LE(point.x, planner.GetSettings().maxUV);
        EXPECT_GE(point.y, planner.GetSettings().minUV);
        EXPECT_LE(point.y, planner.GetSettings().maxUV);
    }
    // Near the shares asked for, not merely above the thresholds.
    for (const int colour : target.NeededColours())
    {
        EXPECT_NEAR(plan.prediction.sharesAtRelease[static_cast<size_t>(colour)],
                    target.shares[static_cast<size_t>(colour)], 0.2f)
            << "colour " << colour;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, OrderPlannerPlans,
    testing::Values(PlanCase{"one flavour in a disc",
                             [](Vector2 uv) { return glm::length(uv - Vector2(0.62f, 0.4f)) < 0.2f ? 1 : 0; },
                             {Wanted(MINT, 100.0f)}},
                    PlanCase{"two halves, seventy thirty",
                             [](Vector2 uv) { return uv.x < 0.5f ? 0 : 1; },
                             {Wanted(PINK, 70.0f), Wanted(MINT, 30.0f)}},
                    PlanCase{"two of three bands, half and half",
                             [](Vector2 uv) { return uv.y < 0.33f ? 2 : (uv.y < 0.66f ? 0 : 1); },
                             {Wanted(CHOCOLATE, 50.0f), Wanted(PINK, 50.0f)}},
                    PlanCase{"three bands, forty thirty thirty",
                             [](Vector2 uv) { return uv.x < 0.4f ? 0 : (uv.x < 0.46f ? 2 : 1); },
                             {Wanted(PINK, 40.0f), Wanted(CHOCOLATE, 30.0f), Wanted(MINT, 30.0f)}},
                    PlanCase{"three wedges meeting in the middle",
                             [](Vector2 uv)
                             {
                                 const float angle = std::atan2(uv.y - 0.5f, uv.x - 0.5f);
                                 return angle < -1.0f ? 0 : (angle < 1.1f ? 1 : 2);
                             },
                             {Wanted(PINK, 40.0f), Wanted(MINT, 30.0f), Wanted(CHOCOLATE, 30.0f)}}),
    [](const testing::TestParamInfo<PlanCase>& param)
    {
        std::string name;
        for (const char ch : std::string(param.param.what))
        {
            name += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
        }
        return name;
    });

TEST(OrderPlanner, SaysWhenNoPathCanMeetTheOrder)
{
    // Mint only in a disc narrower than the ball: every cut takes pink with it.
    const OrderPlanner planner;
    const FlavourMap map = DrawMap([](Vector2 uv) { return glm::length(uv - Vector2(0.5f, 0.5f)) < 0.04f ? 1 : 0; });
    const OrderPlanner::Plan plan =
        planner.MakePlan(map, NOTHING_DUG, OrderPlanner::OrderTarget({Wanted(MINT, 100.0f)}, PALETTE), {0.5f, 0.5f});
    ASSERT_FALSE(plan.path.empty()) << "the best it can do is still a path";
    EXPECT_FALSE(plan.meetsTarget);
}

TEST(OrderPlanner, KeepsToIceCreamThatIsLeft)
{
    // Everything dug but a band along the top: the ball must turn inside the band.
    const OrderPlanner planner;
    const FlavourMap map = DrawMap([](Vector2) { return 0; });
    OrderPlanner::DugCells dug{.width = 128, .height = 128, .depth = std::vector<float>(128 * 128, 1.0f)};
    for (int y = 0; y < 128; ++y)
    {
        const float v = (static_cast<float>(y) + 0.5f) / 128.0f;
        for (int x = 0; x < 128; ++x)
        {
            if (v > 0.7f && v < 0.85f)
            {
                dug.depth[static_cast<size_t>(x + 128 * y)] = 0.0f;
            }
        }
    }
    const OrderPlanner::Plan plan =
        planner.MakePlan(map, dug, OrderPlanner::OrderTarget({Wanted(PINK, 100.0f)}, PALETTE), {0.5f, 0.5f});
    ASSERT_TRUE(plan.meetsTarget);
    const Vector2 midway = plan.path.front() + (plan.path.back() - plan.path.front()) * 0.3f;
    EXPECT_FALSE(dug.IsDug(midway)) << midway.x << ", " << midway.y;
    EXPECT_LT(plan.prediction.ballAt, planner.CurlLength() + 1.0f) << "hardly any of it over dug cells";
}

TEST(OrderPlanner, PlansAWrongBallOfOneColour)
{
    const OrderPlanner planner;
    const FlavourMap map = DrawMap([](Vector2 uv) { return uv.x < 0.5f ? 0 : 1; });
    const OrderPlanner::Target wrong = OrderPlanner::SingleColourTarget(1, 3);
    const OrderPlanner::Plan plan = planner.MakePlan(map, NOTHING_DUG, wrong, {0.3f, 0.5f});
    ASSERT_TRUE(plan.meetsTarget);
    EXPECT_GE(plan.prediction.sharesAtRelease[1], 0.94f);
    // Judged against an order of pink, that ball misses it.
    const OrderPlanner::Target order = OrderPlanner::OrderTarget({Wanted(PINK, 100.0f)}, PALETTE, 0.0f);
    EXPECT_FALSE(OrderPlanner::Meets(order, plan.prediction.sharesAtRelease));
}

// --- Steering ---------------------------------------------------------------------------------------------------

// The scoop controller's movement in one frame, as it follows the finger: the finger's movement as a target
// velocity, reached within the acceleration limit and held below the top speed.
struct ScoopModel
{
    Vector2 position{0.0f};
    Vector2 velocity{0.0f};
    float sensitivity = 15.0f;
    float screenWidth = 540.0f;
    float maxSpeed = 9.0f;
    float maxAcceleration = 36.0f;

    void Frame(Vector2 fingerMove, float dt)
    {
        const Vector2 target = fingerMove / screenWidth * sensitivity / dt;
        const Vector2 diff = target - velocity;
        if (glm::length(diff) < maxAcceleration * dt)
        {
            velocity = target;
        }
        else
        {
            velocity += glm::normalize(diff) * maxAcceleration * dt;
        }
        if (glm::length(velocity) > maxSpeed)
        {
            velocity = glm::normalize(velocity) * maxSpeed;
        }
        position += velocity * dt;
    }
};

float DistanceToPath(Vector2 point, const std::vector<Vector2>& path)
{
    float best = 1e9f;
    for (size_t i = 0; i + 1 < path.size(); ++i)
    {
        const Vector2 leg = path[i + 1] - path[i];
        const float t = std::clamp(glm::dot(point - path[i], leg) / glm::dot(leg, leg), 0.0f, 1.0f);
        best = std::min(best, glm::length(point - (path[i] + leg * t)));
    }
    return best;
}

TEST(ScoopPilot, FollowsABentPathUnderTheControllersLimits)
{
    const std::vector<Vector2> path{{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}, {3.5f, 3.5f}};
    ScoopModel scoop;
    ScoopPilot pilot(path, {.speed = 3.0f, .lookAhead = 0.35f, .pixelsPerWorldUnit = 540.0f / 15.0f});
    constexpr float DT = 1.0f / 60.0f;
    float worst = 0.0f;
    int frames = 0;
    for (; frames < 600 && pilot.Progress() < pilot.Length() - 0.05f; ++frames)
    {
        scoop.Frame(pilot.Step(scoop.position, DT), DT);
        worst = std::max(worst, DistanceToPath(scoop.position, path));
    }
    EXPECT_LT(worst, 0.15f) << "it cuts the corners by a little at most";
    // About the path's 6.1 units at 3 units per second.
    EXPECT_NEAR(static_cast<float>(frames) * DT, pilot.Length() / 3.0f, 0.4f);
    EXPECT_NEAR(glm::length(scoop.velocity), 3.0f, 0.3f);
}

TEST(ScoopPilot, CorrectsAScoopThatWasPushedOffThePath)
{
    const std::vector<Vector2> path{{0.0f, 0.0f}, {4.0f, 0.0f}};
    ScoopModel scoop;
    ScoopPilot pilot(path, {.speed = 3.0f, .lookAhead = 0.35f, .pixelsPerWorldUnit = 36.0f});
    constexpr float DT = 1.0f / 60.0f;
    for (int frame = 0; frame < 20; ++frame)
    {
        scoop.Frame(pilot.Step(scoop.position, DT), DT);
    }
    scoop.position.y += 0.4f; // held at the edge, knocked aside
    for (int frame = 0; frame < 30; ++frame)
    {
        scoop.Frame(pilot.Step(scoop.position, DT), DT);
    }
    EXPECT_LT(std::fabs(scoop.position.y), 0.05f);
    EXPECT_GT(pilot.Progress(), 2.0f);
}

TEST(ScoopPilot, VelocityTowardsSlowsDownAsItArrives)
{
    EXPECT_EQ(ScoopPilot::VelocityTowards({0, 0}, {0, 0}, 6.0f, 0.1f), Vector2(0.0f));
    EXPECT_FLOAT_EQ(glm::length(ScoopPilot::VelocityTowards({0, 0}, {5, 0}, 6.0f, 0.1f)), 6.0f);
    EXPECT_FLOAT_EQ(glm::length(ScoopPilot::VelocityTowards({0, 0}, {0.2f, 0}, 6.0f, 0.1f)), 2.0f);
    EXPECT_EQ(ScoopPilot::FingerMoveFor({3.0f, -1.5f}, 0.5f, 36.0f), Vector2(54.0f, -27.0f));
}

} // namespace
