// How the fluid solver behaves: particle size and rest density, the time stepping, and the forces that make a
// thick sauce (viscosity, cohesion, adhesion to solids). Two starting points come with it: Sauce() for the
// toppings (thick, sticky, slow) and Water() for comparisons with other solvers (the dam-break benchmarks).
#pragma once

#include "Engine/Base/Maths.h"

namespace Engine::Fluid
{

struct SolverSettings
{
    // Particles are spheres of this radius; at rest they sit one diameter apart and the kernel reaches two
    // diameters (four radii), which gives each particle about 30 neighbours.
    float particleRadius = 0.025f;
    // Mass per volume at rest, in kg/m³. A particle's mass is what a cubic lattice at rest spacing gives it.
    float restDensity = 1000.0f;

    // Constraint iterations per step, and solver steps per physics step (1/60 s physics steps in 2 substeps make
    // the 1/120 s steps the solver was tuned for).
    int iterations = 4;
    int substeps = 2;

    Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Softening of the density constraint, relative to a full neighbourhood's constraint gradient. Jacobi steps
    // overshoot because every neighbour corrects at once; 1 halves each correction, which (with the pressure
    // carried over from step to step) converged best in the dam break at 4 iterations.
    float relaxation = 1.0f;
    // Over-relaxation of the position corrections (1 = plain Jacobi).
    float overRelaxation = 1.0f;
    // Share of the last step's pressure that a step starts from (0: every step builds it up anew).
    float warmStart = 0.8f;

    // XSPH viscosity: the share of the difference from the neighbours' mean velocity removed per step (0..1).
    float viscosity = 0.1f;
    // Cohesion and surface tension (attraction between particles and a pull that shortens the free surface), in
    // m/s² at full strength. 0 skips both passes.
    float cohesion = 0.0f;
    float surfaceTension = 0.0f;
    // Attraction towards solid surfaces within one kernel radius of them, in m/s².
    float adhesion = 0.0f;
    // Share of a particle's sliding along a solid removed in each step it touches it (0 slips, 1 sticks).
    float solidFriction = 0.0f;
    // A sauce that sets, as warm chocolate does on cold ice cream: a particle's friction starts at freshFriction
    // when it is poured and grows evenly to solidFriction over settingSeconds, so the sauce runs down first and
    // then stays as it ran. 0 seconds: solidFriction from the start.
    float freshFriction = 0.0f;
    float settingSeconds = 0.0f;

    // Speeds above this are clamped (a particle shot out of a squeezed gap does not leave the scene).
    float maxSpeed = 25.0f;

    // Contacts up to this separation between particle and solid surface are reported.
    float contactOffset = 0.02f;

    // A closed box the particles never leave (the dam break's tank), or none.
    bool useContainer = false;
    Vector3 containerMin{0.0f};
    Vector3 containerMax{0.0f};

    // Threads of the solver's loops, the caller's included; 1 runs every loop on the caller's thread, 0 picks a
    // count for the machine. Results do not depend on it: each particle's arithmetic is the same on any thread.
    int threadCount = 1;

    // A thick sauce: caramel or chocolate over ice cream. It runs down a ball slowly and stays on it. Tuned on
    // streams poured from 0.3 to 0.4 above a ball of radius 0.3, with particle radii of 0.016 and 0.02: with less
    // adhesion a film several particles thick slides off within seconds, with more cohesion the sauce rolls off
    // as one blob and flings drops, and with less viscosity the outer layers slide over the inner ones. Two
    // iterations are enough: full viscosity and friction keep a thin film's particles from closing in on each
    // other and the pressure carried over from step to step does the rest; poured on a ball, the sauce runs
    // down and comes to rest on it as with four, at 60 % of the cost.
    static SolverSettings Sauce()
    {
        return {
            .iterations = 2,
            .viscosity = 1.0f,
            .cohesion = 3.0f,
            .surfaceTension = 0.5f,
            .adhesion = 200.0f,
            .solidFriction = 0.97f,
            // Faster than a pour ever falls: only a particle squeezed hard between two solids gets there.
            .maxSpeed = 6.0f,
        };
    }

    // Water for benchmarks against other solvers: no cohesion or adhesion, some XSPH viscosity (below 0.05 the
    // carried-over pressure keeps resting water trembling and creeping).
    static SolverSettings Water() { return {.viscosity = 0.1f}; }
};

} // namespace Engine::Fluid
