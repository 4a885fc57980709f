// FluidBench: the fluid solver on fixed scenes with fixed time steps and fixed iteration counts, so that its
// numbers can be set beside other solvers' on the same scenes.
//   DamBreak/<particles>/<threads>: a block of water at one end of a closed tank, 1/120 s steps, exactly 4
//     iterations, 300 steps. Reports time per step, neighbour pairs per second, the mean density error at the
//     last iteration (mean over particles of max(density / rest density - 1, 0)) and solver bytes per particle.
//   SaucePour/<particles>/<threads>: thick sauce poured onto a cone carrying three balls, with a kill box below
//     that removes what drips (as the game does), 1/120 s steps. Reports time per step with p50 and p99 over the
//     last five of eight seconds of pouring, when what drips off balances the pour, and the mean live particle
//     count over them.
// Each benchmark runs its scene once (the steps are the repetitions); bench/run prints one line per result.
#include "Engine/Base/Log.h"
#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{

using namespace Engine;
using namespace Engine::Fluid;

constexpr float STEP = 1.0f / 120.0f;
constexpr float SPACING = 0.05f;

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct DamShape
{
    int nx, ny, nz;   // particles along x, y, z (0.05 apart)
    float tankHeight; // y
};

DamShape DamFor(int particles)
{
    switch (particles)
    {
    case 8000:
        return {20, 20, 20, 2.0f}; // 1 x 1 x 1
    case 20000:
        return {20, 20, 50, 2.0f}; // 1 x 1 x 2.5
    default:
        return {40, 40, 40, 3.0f}; // 2 x 2 x 2 (64,000)
    }
}

void DamBreak(benchmark::State& state)
{
    const auto particles = static_cast<int>(state.range(0));
    const auto threads = static_cast<int>(state.range(1));
    const DamShape dam = DamFor(particles);
    const Vector3 block(dam.nx * SPACING, dam.ny * SPACING, dam.nz * SPACING);
    constexpr int STEPS = 300;

    std::vector<double> stepTimes;
    double pairs = 0.0, densityError = 0.0, lastDensityError = 0.0, bytes = 0.0;
    int count = 0;
    for (auto _ : state)
    {
        Scene scene;
        FluidSolver& solver = scene.System<FluidSolver>();
        SolverSettings settings = SolverSettings::Water();
        settings.particleRadius = 0.5f * SPACING;
        settings.restDensity = 1000.0f;
        settings.gravity = Vector3(0.0f, -9.81f, 0.0f);
        settings.iterations = 4;
        settings.threadCount = threads;
        settings.useContainer = true;
        // Twice the block's length in x, 0.2 wider in z, the block at one end.
        settings.containerMin = Vector3(0.0f);
        settings.containerMax = Vector3(2.0f * block.x, dam.tankHeight, block.z + 0.2f);
        solver.SetSettings(settings);
        FluidEmitter& water = scene.CreateObject("Water").AddComponent<FluidEmitter>(EmitterSettings{.maxParticles = particles});
        std::vector<Vector3> points;
        points.reserve(static_cast<std::size_t>(particles));
        for (int k = 0; k < dam.nz; ++k)
        {
            for (int j = 0; j < dam.ny; ++j)
            {
                for (int i = 0; i < dam.nx; ++i)
                {
                    points.push_back(Vector3((i + 0.5f) * SPACING, (j + 0.5f) * SPACING, 0.1f + (k + 0.5f) * SPACING));
                }
            }
        }
        water.AddParticles(points);

        stepTimes.clear();
        double total = 0.0;
        for (int step = 0; step < STEPS; ++step)
        {
            const auto start = std::chrono::steady_clock::now();
            solver.Step(STEP);
            const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
            stepTimes.push_back(ms);
            total += ms;
            pairs += static_cast<double>(solver.LastStep().neighbourPairs);
            densityError += solver.LastStep().meanDensityError;
        }
        state.SetIterationTime(total / 1000.0);
        lastDensityError = solver.LastStep().meanDensityError;
        count = solver.ParticleCount();
        bytes = static_cast<double>(solver.MemoryBytes()) / count;
    }
    double sum = 0.0;
    for (double ms : stepTimes)
    {
        sum += ms;
    }
    const double mean = sum / STEPS;
    state.counters["particles"] = count;
    state.counters["threads"] = threads;
    state.counters["steps"] = STEPS;
    state.counters["ms_per_step"] = mean;
    state.counters["p50_ms"] = Percentile(stepTimes, 0.50);
    state.counters["p99_ms"] = Percentile(stepTimes, 0.99);
    state.counters["ns_per_particle_step"] = mean * 1.0e6 / count;
    // Unordered pairs within the kernel radius found per second of stepping.
    state.counters["pairs_per_second"] = pairs / (sum / 1000.0);
    state.counters["density_error_pct"] = 100.0 * densityError / STEPS;
    state.counters["density_error_last_pct"] = 100.0 * lastDensityError;
    state.counters["bytes_per_particle"] = bytes;
}

// A cone, apex down at `apex`, `height` tall with a top of `topRadius`, closed by a flat top.
float ConeDistance(const Vector3& p, Vector3& normal, const Vector3& apex, float height, float topRadius)
{
    const Vector3 local = p - apex;
    const float q = std::sqrt(local.x * local.x + local.z * local.z);
    const Vector2 point(q, local.y);
    // The slanted side from (0, 0) to (topRadius, height) and the top from (0, height) to (topRadius, height).
    const Vector2 side(topRadius, height);
    const float t = Maths::Clamp01(glm::dot(point, side) / glm::dot(side, side));
    const Vector2 onSide = side * t;
    const Vector2 onTop(std::min(q, topRadius), height);
    const float toSide = glm::length(point - onSide);
    const float toTop = glm::length(point - onTop);
    const bool inside = local.y > 0.0f && local.y < height && q * height < topRadius * local.y;
    const Vector2 nearest = toSide < toTop ? onSide : onTop;
    Vector2 outward = point - nearest;
    if (glm::length(outward) < 1e-9f)
    {
        outward = toSide < toTop ? Vector2(height, -topRadius) : Vector2(0.0f, 1.0f);
    }
    outward = glm::normalize(outward) * (inside ? -1.0f : 1.0f);
    const Vector3 radial = q > 1e-9f ? Vector3(local.x / q, 0.0f, local.z / q) : Vector3(1.0f, 0.0f, 0.0f);
    normal = radial * outward.x + Vector3(0.0f, outward.y, 0.0f);
    const float distance = std::min(toSide, toTop);
    return inside ? -distance : distance;
}

void SaucePour(benchmark::State& state)
{
    const auto particles = static_cast<int>(state.range(0));
    const auto threads = static_cast<int>(state.range(1));
    constexpr int KILL_ID = 99;
    constexpr int STEPS = 960;        // eight seconds
    constexpr int SETTLE_STEPS = 360; // the first three fill the scene; what drips off then balances the pour

    std::vector<double> stepTimes;
    double meanCount = 0.0;
    int steady = 0;
    for (auto _ : state)
    {
        Scene scene;
        FluidSolver& solver = scene.System<FluidSolver>();
        SolverSettings settings = SolverSettings::Sauce();
        settings.particleRadius = 0.5f * SPACING;
        settings.threadCount = threads;
        solver.SetSettings(settings);
        const Vector3 apex(0.0f, 0.0f, 0.0f);
        solver.SetSolidSource([apex](std::vector<Solid>& solids) {
            Solid cone{.colliderId = 1, .shape = SolidShape::Query};
            cone.signedDistance = [apex](const Vector3& p, Vector3& normal) {
                return ConeDistance(p, normal, apex, 0.9f, 0.3f);
            };
            cone.boundsMin = Vector3(-0.3f, 0.0f, -0.3f);
            cone.boundsMax = Vector3(0.3f, 0.9f, 0.3f);
            solids.push_back(cone);
            solids.push_back({.colliderId = 2, .shape = SolidShape::Sphere, .position = {0.0f, 1.05f, 0.0f}, .radius = 0.3f});
            solids.push_back({.colliderId = 3, .shape = SolidShape::Sphere, .position = {0.0f, 1.55f, 0.0f}, .radius = 0.27f});
            solids.push_back({.colliderId = 4, .shape = SolidShape::Sphere, .position = {0.0f, 1.98f, 0.0f}, .radius = 0.24f});
            solids.push_back({.colliderId = KILL_ID, .shape = SolidShape::Box, .position = {0.0f, -0.5f, 0.0f},
                              .halfExtents = {3.0f, 0.25f, 3.0f}});
        });
        const int subscription = solver.SubscribeContacts([](FluidSolver& sender, std::span<const FluidContact> contacts) {
            for (const FluidContact& contact : contacts)
            {
                if (contact.distance < 0.01f && contact.other == KILL_ID)
                {
                    const ParticleActor actor = sender.ActorOf(contact.particle);
                    actor.emitter->SetRemainingLife(actor.indexInActor, 0.0f);
                }
            }
        });
        SceneObject& bottle = scene.CreateObject("Bottle");
        bottle.GetTransform().SetPosition({0.05f, 2.6f, 0.0f});
        bottle.GetTransform().SetRotation(Maths::LookRotation({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
        // A nozzle wide enough to keep the live count near the budget while the kill box takes what drips.
        FluidEmitter& sauce = bottle.AddComponent<FluidEmitter>(
            EmitterSettings{.maxParticles = particles, .nozzleRadius = particles > 6000 ? 0.3f : 0.22f});
        sauce.SetEmissionSpeed(2.0f);

        stepTimes.clear();
        double total = 0.0;
        double counted = 0.0;
        bool full = false;
        for (int step = 0; step < STEPS; ++step)
        {
            const auto start = std::chrono::steady_clock::now();
            solver.Step(STEP);
            const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
            full = full || step >= SETTLE_STEPS;
            if (full)
            {
                stepTimes.push_back(ms);
                total += ms;
                counted += solver.ParticleCount();
            }
        }
        solver.UnsubscribeContacts(subscription);
        steady = static_cast<int>(stepTimes.size());
        meanCount = steady > 0 ? counted / steady : 0.0;
        state.SetIterationTime(total / 1000.0);
    }
    double sum = 0.0;
    for (double ms : stepTimes)
    {
        sum += ms;
    }
    state.counters["particles"] = meanCount;
    state.counters["threads"] = threads;
    state.counters["steps"] = steady;
    state.counters["ms_per_step"] = steady > 0 ? sum / steady : 0.0;
    state.counters["p50_ms"] = Percentile(stepTimes, 0.50);
    state.counters["p99_ms"] = Percentile(stepTimes, 0.99);
}

} // namespace

BENCHMARK(DamBreak)
    ->ArgNames({"particles", "threads"})
    ->Args({8000, 1})
    ->Args({8000, 2})
    ->Args({20000, 1})
    ->Args({20000, 2})
    ->Args({64000, 1})
    ->Args({64000, 2})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(SaucePour)
    ->ArgNames({"particles", "threads"})
    ->Args({5000, 1})
    ->Args({5000, 2})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Engine::Log::SetEchoToStandardError(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
