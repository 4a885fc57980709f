// A headless scene with the fluid solver and one emitter, for the fluid tests.
#pragma once

#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Scene/Scene.h"

#include <vector>

namespace FluidTesting
{

using namespace Engine;
using namespace Engine::Fluid;

constexpr float STEP = 1.0f / 120.0f;

struct FluidTestScene
{
    Scene scene;
    FluidSolver& solver = scene.System<FluidSolver>();
    SceneObject& nozzle = scene.CreateObject("Nozzle");

    explicit FluidTestScene(const SolverSettings& settings = SolverSettings::Sauce()) { solver.SetSettings(settings); }

    // An emitter at `position` pouring straight down.
    FluidEmitter& AddEmitter(const EmitterSettings& settings = {}, Vector3 position = {0.0f, 1.0f, 0.0f})
    {
        SceneObject& object = scene.CreateObject("Emitter");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(Maths::LookRotation({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
        return object.AddComponent<FluidEmitter>(settings);
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            solver.Step(STEP);
        }
    }
};

// Particle centres of a block on a cubic lattice at rest spacing.
inline std::vector<Vector3> Block(Vector3 low, int nx, int ny, int nz, float spacing)
{
    std::vector<Vector3> points;
    for (int k = 0; k < nz; ++k)
    {
        for (int j = 0; j < ny; ++j)
        {
            for (int i = 0; i < nx; ++i)
            {
                points.push_back(low + spacing * Vector3(i + 0.5f, j + 0.5f, k + 0.5f));
            }
        }
    }
    return points;
}

inline Solid Ball(int colliderId, Vector3 centre, float radius)
{
    return {.colliderId = colliderId, .shape = SolidShape::Sphere, .position = centre, .radius = radius};
}

} // namespace FluidTesting
