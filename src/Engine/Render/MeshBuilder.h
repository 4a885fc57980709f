// Primitive meshes that content builds the whole scene from: spheres, boxes, grids, cylinders, cones, capsules,
// tori, rounded boxes and quads. Every primitive is centred on its origin with y up, has unit normals pointing out
// of the surface, both UV channels (the second a copy of the first, kept as the authored coordinates when game
// code remaps the first) and white vertex colours.
#pragma once

#include "Engine/Render/Mesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

struct SphereSettings
{
    float radius = 0.5f;
    int segments = 32; // around the y axis
    int rings = 16;    // from the bottom pole to the top
};

struct BoxSettings
{
    Vector3 size{1.0f};
};

// A flat grid of cells x cells.y in the x-z plane, facing up. u follows x and v follows z, both 0..1.
struct GridSettings
{
    Vector2 size{1.0f};
    Vector2Int cells{1, 1};
};

struct CylinderSettings
{
    float radius = 0.5f;
    float height = 1.0f;
    int segments = 32;
    bool caps = true;
};

// A cone with its base at y = -height/2 and its tip at +height/2 (a negative height points it down).
struct ConeSettings
{
    float radius = 0.5f;
    float height = 1.0f;
    int segments = 32;
    bool cap = true;
};

// A cylinder with half-sphere ends; `height` is the whole length, tip to tip (at least twice the radius).
struct CapsuleSettings
{
    float radius = 0.5f;
    float height = 2.0f;
    int segments = 32;
    int capRings = 8; // per half-sphere
};

// A ring about the y axis.
struct TorusSettings
{
    float radius = 0.5f; // centre of the tube to the centre of the ring
    float tubeRadius = 0.2f;
    int segments = 32;     // around the ring
    int tubeSegments = 16; // around the tube
};

struct RoundedBoxSettings
{
    Vector3 size{1.0f};
    float cornerRadius = 0.1f;
    int cornerSegments = 4; // subdivisions across each rounded edge
};

// A quad in the x-y plane facing -z: seen unmirrored by a camera looking along +z, as a sprite is.
struct QuadSettings
{
    Vector2 size{1.0f};
    Vector2 pivot{0.5f}; // the point of the quad (0..1 across it) at the origin
};

class MeshBuilder
{
public:
    static std::shared_ptr<Mesh> Sphere(const SphereSettings& settings = {});
    static std::shared_ptr<Mesh> Box(const BoxSettings& settings = {});
    static std::shared_ptr<Mesh> Grid(const GridSettings& settings = {});
    static std::shared_ptr<Mesh> Cylinder(const CylinderSettings& settings = {});
    static std::shared_ptr<Mesh> Cone(const ConeSettings& settings = {});
    static std::shared_ptr<Mesh> Capsule(const CapsuleSettings& settings = {});
    static std::shared_ptr<Mesh> Torus(const TorusSettings& settings = {});
    static std::shared_ptr<Mesh> RoundedBox(const RoundedBoxSettings& settings = {});
    static std::shared_ptr<Mesh> Quad(const QuadSettings& settings = {});
    // A mesh of the caller's own making: white vertex colours, and the UVs in both channels.
    static std::shared_ptr<Mesh> FromArrays(const std::string& name, std::vector<Vector3> positions,
                                            std::vector<Vector3> normals, std::vector<Vector2> uvs,
                                            std::vector<std::uint32_t> indices);
};

} // namespace Engine
