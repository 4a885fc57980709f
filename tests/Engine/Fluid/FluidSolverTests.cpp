// The solver as a whole: thick sauce on a ball, a dam break in a closed tank, and the serial and threaded paths.
#include "FluidTestScene.h"

#include "Engine/Fluid/FluidPairSums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace FluidTesting
{
namespace
{

constexpr float BALL_RADIUS = 0.3f;

struct BallMeasure
{
    double onBall = 0.0;     // share of particles within 0.1 of the ball's surface
    double meanHeight = 0.0; // of those particles
    float deepest = 1.0f; // smallest distance from a particle's centre to the ball's surface
};

BallMeasure MeasureBall(const FluidSolver& solver)
{
    BallMeasure measure;
    const int count = solver.ParticleCount();
    int on = 0;
    for (int particle = 0; particle < count; ++particle)
    {
        const Vector3 p = solver.ParticlePosition(particle);
        const float gap = glm::length(p) - BALL_RADIUS;
        measure.deepest = std::min(measure.deepest, gap);
        if (gap < 0.1f)
        {
            ++on;
            measure.meanHeight += p.y;
        }
    }
    measure.onBall = count > 0 ? static_cast<double>(on) / count : 0.0;
    measure.meanHeight = on > 0 ? measure.meanHeight / on : 0.0;
    return measure;
}

TEST(FluidSolver, SaucePouredOnABallRunsDownSlowlyAndStaysOnIt)
{
    SolverSettings settings = SolverSettings::Sauce();
    settings.particleRadius = 0.02f;
    FluidTestScene test(settings);
    test.solver.SetSolidSource([](std::vector<Solid>& solids) { solids.push_back(Ball(1, {0.0f, 0.0f, 0.0f}, BALL_RADIUS)); });
    FluidEmitter& emitter = test.AddEmitter({.maxParticles = 3000, .nozzleRadius = 0.05f}, {0.0f, 0.7f, 0.0f});
    emitter.SetEmissionSpeed(2.0f);

    float deepest = 1.0f;
    for (int frame = 0; frame < 90; ++frame) // a 1.5 s pour at 60 frames a second
    {
        test.solver.PhysicsStep(1.0f / 60.0f);
        deepest = std::min(deepest, MeasureBall(test.solver).deepest);
    }
    emitter.SetEmissionSpeed(0.0f);
    const int poured = emitter.ParticleCount();
    ASSERT_GT(poured, 300);
    const BallMeasure afterPour = MeasureBall(test.solver);

    BallMeasure later;
    BallMeasure secondToLast;
    for (int frame = 0; frame < 240; ++frame) // four more seconds
    {
        test.solver.PhysicsStep(1.0f / 60.0f);
        later = MeasureBall(test.solver);
        deepest = std::min(deepest, later.deepest);
        if (frame == 179)
        {
            secondToLast = later;
        }
    }

    EXPECT_GE(deepest, settings.particleRadius * 0.9f) << "a particle went into the ball";
    EXPECT_GE(later.onBall, 0.9) << "the sauce fell off the ball";
    EXPECT_LT(later.meanHeight, afterPour.meanHeight - 0.05) << "thick sauce still runs down the ball";
    EXPECT_NEAR(later.meanHeight, secondToLast.meanHeight, 0.01) << "and then comes to rest on it";
    EXPECT_EQ(emitter.ParticleCount(), poured);
}

// A film of sauce one particle thick, at rest on a slope of 35 degrees.
struct FilmOnASlope
{
    const Quaternion tilt = Maths::AngleAxis(35.0f, Maths::Forward());
    const Vector3 normal = tilt * Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 downhill = glm::normalize(Vector3(0.0f, -1.0f, 0.0f) + normal * normal.y);
    FluidTestScene test;
    FluidEmitter& emitter = test.AddEmitter({.maxParticles = 100});
    std::vector<Vector3> film;

    explicit FilmOnASlope(const SolverSettings& settings) : test(settings)
    {
        test.solver.SetSolidSource(
            [this](std::vector<Solid>& solids)
            {
                solids.push_back({.colliderId = 1,
                                  .shape = SolidShape::Box,
                                  .position = normal * -0.5f,
                                  .rotation = tilt,
                                  .halfExtents = {3.0f, 0.5f, 3.0f}});
            });
        const Vector3 across(0.0f, 0.0f, 1.0f);
        for (int a = -3; a <= 3; ++a)
        {
            for (int b = -3; b <= 3; ++b)
            {
                const Vector3 along = downhill * static_cast<float>(a) + across * static_cast<float>(b);
                film.push_back(normal * settings.particleRadius + along * 0.04f);
            }
        }
        emitter.AddParticles(film);
    }

    // How far the film has slid down the slope, on average.
    double DownSlope() const
    {
        double sum = 0.0;
        for (int index = 0; index < static_cast<int>(film.size()); ++index)
        {
            sum += glm::dot(emitter.ParticlePosition(index) - film[static_cast<size_t>(index)], downhill);
        }
        return sum / static_cast<double>(film.size());
    }
};

// Friction holds every particle that touches the slope (not only the few that the last iteration still pushes out
// of it), and a sauce that sets slips only while it is fresh.
TEST(FluidSolver, ASauceFilmOnASlopeSlipsOnlyWhileFrictionLetsIt)
{
    struct Case
    {
        const char* name;
        float solidFriction;
        float freshFriction;
        float settingSeconds;
        float earlyAtLeast; // slid down the slope in the first 1.5 s
        float earlyAtMost;
        float lateAtMost; // from 4 s to 10 s
    };
    const Case cases[] = {
        {"friction holds it", 0.97f, 0.0f, 0.0f, 0.0f, 0.02f, 0.02f},
        {"fresh, it slips; set, it stays", 0.97f, 0.0f, 2.0f, 0.05f, 10.0f, 0.02f},
        {"without friction it slides away", 0.0f, 0.0f, 0.0f, 1.0f, 100.0f, 100.0f},
    };
    for (const Case& c : cases)
    {
        SolverSettings settings = SolverSettings::Sauce();
        settings.particleRadius = 0.02f;
        settings.solidFriction = c.solidFriction;
        settings.freshFriction = c.freshFriction;
        settings.settingSeconds = c.settingSeconds;
        FilmOnASlope slope(settings);
        slope.test.Steps(180);
        const double early = slope.DownSlope();
        slope.test.Steps(300);
        const double atFour = slope.DownSlope();
        slope.test.Steps(720);
        const double late = slope.DownSlope() - atFour;
        EXPECT_GE(early, c.earlyAtLeast) << c.name;
        EXPECT_LE(early, c.earlyAtMost) << c.name;
        EXPECT_LE(late, c.lateAtMost) << c.name;
    }
}

// Sauce already resting when the settings turn to a setting sauce counts as set: it does not start to slip.
TEST(FluidSolver, SauceThereWhenSettingIsTurnedOnCountsAsSet)
{
    SolverSettings settings = SolverSettings::Sauce();
    settings.particleRadius = 0.02f;
    FilmOnASlope slope(settings);
    slope.test.Steps(120);
    const double before = slope.DownSlope();
    settings.freshFriction = 0.0f;
    settings.settingSeconds = 5.0f;
    slope.test.solver.SetSettings(settings);
    slope.test.Steps(180);
    EXPECT_LT(slope.DownSlope() - before, 0.02);

    settings.settingSeconds = std::nanf("");
    settings.freshFriction = 3.0f;
    slope.test.solver.SetSettings(settings);
    EXPECT_EQ(slope.test.solver.Settings().settingSeconds, 0.0f);
    EXPECT_EQ(slope.test.solver.Settings().freshFriction, 1.0f);
    slope.test.Steps(2);
    EXPECT_EQ(slope.emitter.ParticleCount(), static_cast<int>(slope.film.size()));
}

struct DamBreak
{
    SolverSettings settings;
    std::vector<Vector3> block;

    explicit DamBreak(int threads)
    {
        settings = SolverSettings::Water();
        settings.threadCount = threads;
        settings.useContainer = true;
        settings.containerMin = Vector3(0.0f);
        settings.containerMax = Vector3(1.0f, 1.0f, 0.6f);
        block = Block({0.0f, 0.0f, 0.05f}, 10, 10, 10, 0.05f);
    }
};

TEST(FluidSolver, ADamBreakStaysInsideItsTankAndSettles)
{
    const DamBreak dam(1);
    FluidTestScene test(dam.settings);
    FluidEmitter& emitter = test.AddEmitter({.maxParticles = 1000});
    ASSERT_EQ(emitter.AddParticles(dam.block), 1000);
    const float radius = dam.settings.particleRadius;
    for (int step = 0; step < 600; ++step) // five seconds
    {
        test.Steps(1);
        if (step % 10 != 0)
        {
            continue;
        }
        for (int particle = 0; particle < test.solver.ParticleCount(); ++particle)
        {
            const Vector3 p = test.solver.ParticlePosition(particle);
            ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, dam.settings.containerMin + Vector3(radius - 1e-5f))));
            ASSERT_TRUE(glm::all(glm::lessThanEqual(p, dam.settings.containerMax - Vector3(radius - 1e-5f))));
        }
    }
    // Settled: over the last half second particles only tremble in place.
    std::vector<Vector3> before;
    for (int index = 0; index < 1000; ++index)
    {
        before.push_back(emitter.ParticlePosition(index));
    }
    test.Steps(60);
    double moved = 0.0;
    float top = 0.0f;
    for (int index = 0; index < 1000; ++index)
    {
        moved += glm::length(emitter.ParticlePosition(index) - before[static_cast<std::size_t>(index)]);
        top = std::max(top, emitter.ParticlePosition(index).y);
    }
    EXPECT_EQ(test.solver.ParticleCount(), 1000);
    EXPECT_LT(moved / 1000.0, 0.01) << "still sloshing";
    // 0.125 units of water over the 1 x 0.6 floor stand about 0.21 deep; the block stood 0.5 high.
    EXPECT_LT(top, 0.3f);
    EXPECT_LT(test.solver.LastStep().meanDensityError, 0.01);
}

TEST(FluidSolver, SerialAndThreadedStepsGiveTheSameBits)
{
    std::vector<std::vector<Vector3>> results;
    for (int threads : {1, 2, 5})
    {
        DamBreak dam(threads);
        // Every pass: cohesion, tension, adhesion and friction on a ball in the tank as well.
        SolverSettings settings = SolverSettings::Sauce();
        settings.threadCount = threads;
        settings.useContainer = true;
        settings.containerMin = dam.settings.containerMin;
        settings.containerMax = dam.settings.containerMax;
        FluidTestScene test(settings);
        test.solver.SetSolidSource([](std::vector<Solid>& solids) { solids.push_back(Ball(1, {0.7f, 0.1f, 0.3f}, 0.15f)); });
        FluidEmitter& emitter = test.AddEmitter({.maxParticles = 1000});
        ASSERT_EQ(emitter.AddParticles(dam.block), 1000);
        test.Steps(120);
        std::vector<Vector3>& positions = results.emplace_back();
        for (int index = 0; index < 1000; ++index)
        {
            positions.push_back(emitter.ParticlePosition(index));
        }
    }
    for (std::size_t run = 1; run < results.size(); ++run)
    {
        for (std::size_t index = 0; index < results[0].size(); ++index)
        {
            ASSERT_EQ(results[run][index], results[0][index]) << "particle " << index << " of run " << run;
        }
    }
}

// The pair loops' sums run four lanes at a time, or eight where the processor has AVX2 and FMA: both must move
// the fluid the same way, to within the order in which their lanes add up (and the fused multiply-adds).
TEST(FluidSolver, FourAndEightLaneSumsAgree)
{
    if (!PairSums::EightLanes())
    {
        GTEST_SKIP() << "this processor runs the four-lane sums only";
    }
    std::vector<std::vector<Vector3>> results;
    for (const bool eight : {false, true})
    {
        PairSums::SetEightLanes(eight);
        SolverSettings settings = SolverSettings::Sauce();
        settings.useContainer = true;
        settings.containerMin = Vector3(0.0f);
        settings.containerMax = Vector3(1.0f, 1.0f, 0.6f);
        FluidTestScene test(settings);
        test.solver.SetSolidSource([](std::vector<Solid>& solids) { solids.push_back(Ball(1, {0.7f, 0.1f, 0.3f}, 0.15f)); });
        FluidEmitter& emitter = test.AddEmitter({.maxParticles = 1000});
        ASSERT_EQ(emitter.AddParticles(Block({0.0f, 0.0f, 0.05f}, 10, 10, 10, 0.05f)), 1000);
        test.Steps(10);
        std::vector<Vector3>& positions = results.emplace_back();
        for (int index = 0; index < 1000; ++index)
        {
            positions.push_back(emitter.ParticlePosition(index));
        }
    }
    PairSums::SetEightLanes(true);
    float largest = 0.0f;
    for (std::size_t index = 0; index < results[0].size(); ++index)
    {
        largest = std::max(largest, glm::length(results[1][index] - results[0][index]));
    }
    EXPECT_LT(largest, 5e-4f) << "the widths moved a particle apart by " << largest;
}

TEST(FluidSolver, OddSettingsAreMadeSafe)
{
    Scene scene;
    FluidSolver& solver = scene.System<FluidSolver>();
    solver.SetSettings({.particleRadius = -1.0f, .restDensity = 0.0f, .iterations = 0, .substeps = -3});
    EXPECT_GT(solver.Settings().particleRadius, 0.0f);
    EXPECT_GT(solver.Settings().restDensity, 0.0f);
    EXPECT_GE(solver.Settings().iterations, 1);
    EXPECT_GE(solver.Settings().substeps, 1);
    solver.Step(std::nanf(""));
    solver.Step(-1.0f);
    EXPECT_EQ(solver.ParticleCount(), 0);
}

} // namespace
} // namespace FluidTesting
