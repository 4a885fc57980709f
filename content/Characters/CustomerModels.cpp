// The customers' models.
//
// [SECTION] Helpers: materials, textures, shapes, places on the head
// [SECTION] Legs, body and clothes
// [SECTION] Arms and hands, and the cone's nodes
// [SECTION] The head: skull, eyes, brows, cheeks, nose, mouths
// [SECTION] Hair and extras
// [SECTION] BuildCustomerModel
#include "content/Characters/CustomerModels.h"

#include "content/Characters/CustomerMeshes.h"
#include "content/Characters/CustomerRig.h"

#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Content::Customers
{

using namespace Engine;

// --- [SECTION] Helpers: materials, textures, shapes, places on the head ------------------------------------------

namespace
{

struct Finish
{
    float gloss = 0.25f;
    float sheen = 0.2f;
};

// Skin and cloth are soft and matte with a gentle rim; hair has a sheen; eyes are glassy.
constexpr Finish SKIN{.gloss = 0.3f, .sheen = 0.32f};
constexpr Finish CLOTH{.gloss = 0.14f, .sheen = 0.12f};
constexpr Finish HAIR{.gloss = 0.5f, .sheen = 0.4f};
constexpr Finish GLASSY{.gloss = 0.95f, .sheen = 0.7f};
constexpr Finish SHINY{.gloss = 0.8f, .sheen = 0.6f};

std::shared_ptr<Material> Lit(const std::string& name, const Colour& colour, Finish finish = {},
                              std::shared_ptr<Texture> texture = nullptr)
{
    auto material = std::make_shared<Material>("Lit", name);
    material->SetColour(colour);
    material->SetFloat("_Gloss", finish.gloss);
    material->SetFloat("_Sheen", finish.sheen);
    if (texture)
    {
        material->SetMainTexture(std::move(texture));
    }
    return material;
}

// A colour that glows a little, so it stays bright in shade: the eyes' highlights.
std::shared_ptr<Material> Glowing(const std::string& name, const Colour& colour, float glow)
{
    auto material = Lit(name, colour, {.gloss = 0.2f, .sheen = 0.0f});
    material->SetColour("_Emission", Colour(glow, glow, glow, 1.0f));
    return material;
}

Colour Shade(const Colour& colour, float factor)
{
    return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}

std::shared_ptr<Texture> Paint(const char* name, int width, int height,
                               const std::function<Colour(float, float)>& shade)
{
    return Texture::Paint(
        {.name = name, .width = width, .height = height, .mipmaps = true, .filter = TextureFilter::Trilinear}, shade);
}

// Bands round the body (along v of a sphere), soft-edged.
std::shared_ptr<Texture> Bands(const Colour& first, const Colour& second, int bands)
{
    return Paint("Customer Bands", 8, 256,
                 [&](float /*u*/, float v)
                 {
                     const float phase = v * static_cast<float>(bands);
                     const float band = phase - std::floor(phase);
                     const float t =
                         Maths::SmoothStep(0.42f, 0.5f, band) * (1.0f - Maths::SmoothStep(0.92f, 1.0f, band));
                     return first + (second - first) * t;
                 });
}

// Round spots on a ground, in staggered rows, round on a sphere's middle (where a dress shows them).
std::shared_ptr<Texture> Spots(const Colour& ground, const Colour& spot)
{
    return Paint("Customer Spots", 256, 256,
                 [&](float u, float v)
                 {
                     const float columns = 9.0f;
                     const float rows = 6.0f;
                     const float row = std::floor(v * rows);
                     const float shift = std::fmod(row, 2.0f) * 0.5f;
                     const float cu = (u * columns + shift) - std::floor(u * columns + shift) - 0.5f;
                     const float cv = v * rows - row - 0.5f;
                     // A sphere's u is twice as long round as its v is tall: squeeze u so the spots stay round.
                     const float d = std::sqrt(cu * cu * 2.2f + cv * cv);
                     // None near the poles, where the sphere would draw them out into rays.
                     const float band = Maths::SmoothStep(0.08f, 0.16f, v) * (1.0f - Maths::SmoothStep(0.8f, 0.86f, v));
                     return ground + (spot - ground) * (1.0f - Maths::SmoothStep(0.2f, 0.26f, d)) * band;
                 });
}

// A ribbed knit: soft vertical ribs with a darker groove between them.
std::shared_ptr<Texture> Knit(const Colour& wool)
{
    return Paint("Customer Knit", 256, 8,
                 [&](float u, float /*v*/)
                 {
                     const float rib = std::sin(u * 2.0f * Maths::PI * 28.0f) * 0.5f + 0.5f;
                     return Shade(wool, 0.84f + 0.16f * rib);
                 });
}

std::shared_ptr<Mesh> Ball()
{
    static const std::shared_ptr<Mesh> mesh = MeshBuilder::Sphere({.radius = 1.0f, .segments = 40, .rings = 24});
    return mesh;
}

// Finer, for the skull and the hair's cap: where the two meet, the hairline stays a clean curve.
std::shared_ptr<Mesh> FineBall()
{
    static const std::shared_ptr<Mesh> mesh = MeshBuilder::Sphere({.radius = 1.0f, .segments = 72, .rings = 40});
    return mesh;
}

std::shared_ptr<Mesh> SmallBall()
{
    static const std::shared_ptr<Mesh> mesh = MeshBuilder::Sphere({.radius = 1.0f, .segments = 16, .rings = 10});
    return mesh;
}

SceneObject& Node(SceneObject& parent, std::string name, const Vector3& position = Vector3(0.0f),
                  const Quaternion& rotation = Maths::Identity())
{
    SceneObject& object = parent.GetScene().CreateObject(std::move(name), &parent.GetTransform());
    object.GetTransform().SetLocalPose(position, rotation);
    return object;
}

SceneObject& Shape(SceneObject& parent, std::string name, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material, const Vector3& position, const Vector3& scale = Vector3(1.0f),
                   const Vector3& euler = Vector3(0.0f))
{
    SceneObject& object = Node(parent, std::move(name), position, Maths::Euler(euler));
    object.GetTransform().SetLocalScale(scale);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return object;
}

SceneObject& Blob(SceneObject& parent, std::string name, const std::shared_ptr<Material>& material,
                  const Vector3& position, const Vector3& radii, const Vector3& euler = Vector3(0.0f))
{
    return Shape(parent, std::move(name), Ball(), material, position, radii, euler);
}

// A point on a sphere of radius `radius` round `centre`: `yaw` degrees towards the customer's own left (+x) from
// the middle of the face, `pitch` degrees up. The face looks along -z.
Vector3 OnSphere(const Vector3& centre, float radius, float yaw, float pitch)
{
    const float y = yaw * Maths::DEG_TO_RAD;
    const float p = pitch * Maths::DEG_TO_RAD;
    return centre + radius * Vector3(std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
}

// Turned so that its own -z points out of the sphere there (and its y up the face): how the face's flat pieces
// are set on the head.
Quaternion FacingOut(float yaw, float pitch)
{
    const Vector3 out = OnSphere(Vector3(0.0f), 1.0f, yaw, pitch);
    return Maths::LookRotation(-out);
}

// What a customer's pieces are made of.
struct Palette
{
    std::shared_ptr<Material> freckle;
    std::shared_ptr<Material> pearl;
    std::shared_ptr<Material> gold;
    std::shared_ptr<Material> frames;
    std::shared_ptr<Material> skin;
    std::shared_ptr<Material> skinShade;
    std::shared_ptr<Material> blush;
    std::shared_ptr<Material> hair;
    std::shared_ptr<Material> brows;
    std::shared_ptr<Material> eyes;
    std::shared_ptr<Material> highlight;
    std::shared_ptr<Material> mouth;
    std::shared_ptr<Material> tongue;
    std::shared_ptr<Material> teeth;
    std::shared_ptr<Material> lips;
    std::shared_ptr<Material> top;
    std::shared_ptr<Material> sleeve;
    std::shared_ptr<Material> accent;
    std::shared_ptr<Material> bottom;
    std::shared_ptr<Material> shoes;
    std::shared_ptr<Material> soles;
};

Palette MakePalette(const CustomerLook& look)
{
    Palette p;
    p.freckle = Lit("Freckle", Shade(look.skin, 0.74f), SKIN);
    p.pearl = Lit("Pearl", {1.0f, 0.98f, 0.95f, 1.0f}, {.gloss = 0.9f, .sheen = 0.9f});
    p.gold = Lit("Gold", {1.0f, 0.8f, 0.32f, 1.0f}, SHINY);
    p.frames = Lit("Frames",
                   look.gender == Character::Gender::MALE ? Colour(0.12f, 0.1f, 0.12f, 1.0f)
                                                          : Colour(0.86f, 0.66f, 0.3f, 1.0f),
                   SHINY);
    p.skin = Lit(look.name + " Skin", look.skin, SKIN);
    p.skinShade = Lit(look.name + " Skin Shade", Shade(look.skin, 0.9f), SKIN);
    p.blush = Lit(look.name + " Blush", look.blush, {.gloss = 0.15f, .sheen = 0.1f});
    p.hair = Lit(look.name + " Hair", look.hair, HAIR);
    p.brows = Lit(look.name + " Brows", look.brows, {.gloss = 0.2f, .sheen = 0.1f});
    p.eyes = Lit(look.name + " Eyes", look.eyes, GLASSY);
    p.highlight = Glowing("Eye Highlight", Colour(1.0f), 0.85f);
    p.mouth = Lit("Mouth", {0.42f, 0.1f, 0.16f, 1.0f}, {.gloss = 0.5f, .sheen = 0.1f});
    p.tongue = Lit("Tongue", {1.0f, 0.45f, 0.5f, 1.0f}, {.gloss = 0.5f, .sheen = 0.2f});
    p.teeth = Lit("Teeth", {1.0f, 1.0f, 0.98f, 1.0f}, {.gloss = 0.5f, .sheen = 0.3f});
    p.lips = Lit(look.name + " Lips", Shade(look.blush, 0.72f), {.gloss = 0.45f, .sheen = 0.2f});
    std::shared_ptr<Texture> cloth;
    switch (look.outfit)
    {
    case Outfit::StripedTee:
        cloth = Bands(look.top, look.topAccent, 7);
        break;
    case Outfit::SpottedDress:
        cloth = Spots(look.top, look.topAccent);
        break;
    case Outfit::Jumper:
        cloth = Knit(look.top);
        break;
    case Outfit::Cardigan:
        cloth = Knit(look.top);
        break;
    }
    p.top = Lit(look.name + " Top", Colour(1.0f), CLOTH, cloth);
    p.sleeve = Lit(look.name + " Sleeve", look.top, CLOTH);
    p.accent = Lit(look.name + " Accent", look.topAccent, {.gloss = 0.35f, .sheen = 0.2f});
    p.bottom = Lit(look.name + " Bottom", look.bottom, CLOTH);
    p.shoes = Lit(look.name + " Shoes", look.shoes, SHINY);
    p.soles = Lit("Soles", {0.96f, 0.94f, 0.9f, 1.0f}, CLOTH);
    return p;
}

// The model is built afresh for every level (the customer manager is made anew), but each customer's materials
// and meshes are made once and kept, so that they are painted and uploaded once.
const Palette& KeptPalette(const CustomerLook& look)
{
    static std::map<std::string, Palette> kept;
    auto found = kept.find(look.name);
    if (found == kept.end())
    {
        found = kept.emplace(look.name, MakePalette(look)).first;
    }
    return found->second;
}

std::shared_ptr<Mesh> Kept(const CustomerLook& look, const std::string& part,
                           const std::function<std::shared_ptr<Mesh>()>& make)
{
    static std::map<std::string, std::shared_ptr<Mesh>> kept;
    std::shared_ptr<Mesh>& slot = kept[look.name + "/" + part];
    if (!slot)
    {
        slot = make();
    }
    return slot;
}

} // namespace

// --- [SECTION] Legs, body and clothes ----------------------------------------------------------------------------

namespace
{

void BuildLeg(SceneObject& body, const CustomerLook& look, const Palette& p, bool left)
{
    const RigGeometry& rig = look.rig;
    const float x = left ? rig.legSpacing : -rig.legSpacing;
    SceneObject& leg = Node(body, left ? "LegL" : "LegR", {x, rig.hipHeight, 0.0f});
    const float length = rig.hipHeight - 0.9f;
    Shape(leg, "Leg",
          Kept(look, "Leg",
               [&] {
                   return MeshBuilder::Capsule(
                       {.radius = rig.legRadius, .height = length + rig.legRadius, .segments = 20});
               }),
          p.bottom, {0.0f, -0.5f * length, 0.0f});
    // Chunky shoes, toes forward, on a pale sole.
    const float r = rig.legRadius;
    Blob(leg, "Shoe", p.shoes, {0.0f, -rig.hipHeight + 0.75f * r, -0.45f * r}, {1.25f * r, 0.8f * r, 1.75f * r});
    Blob(leg, "Sole", p.soles, {0.0f, -rig.hipHeight + 0.3f * r, -0.45f * r}, {1.3f * r, 0.35f * r, 1.8f * r});
}

void BuildBody(SceneObject& torso, const CustomerLook& look, const Palette& p)
{
    const RigGeometry& rig = look.rig;
    const Vector3 radii = rig.torsoRadii;
    const Vector3 centre{0.0f, rig.torsoCentre, 0.0f};
    Blob(torso, "Body", p.top, centre, radii);
    // The trousers (or the skirt) over the lower part of the egg.
    if (look.outfit == Outfit::SpottedDress)
    {
        Shape(torso, "Skirt",
              Kept(look, "Skirt",
                   [&] {
                       return MeshBuilder::Cone({.radius = 1.42f * radii.x, .height = 1.3f * radii.y, .segments = 36});
                   }),
              p.top, centre + Vector3(0.0f, -0.62f * radii.y, 0.0f), {1.0f, 1.0f, 1.05f * radii.z / radii.x});
        Shape(torso, "Hem",
              Kept(look, "Hem",
                   [&] { return MeshBuilder::Torus({.radius = 1.3f * radii.x, .tubeRadius = 0.22f, .segments = 36}); }),
              p.bottom, centre + Vector3(0.0f, -1.24f * radii.y, 0.0f), {1.0f, 1.0f, 1.05f * radii.z / radii.x});
    }
    else
    {
        Blob(torso, "Trousers", p.bottom, centre + Vector3(0.0f, -0.5f * radii.y, 0.0f),
             {1.015f * radii.x, 0.55f * radii.y, 1.015f * radii.z});
    }
    // The neckline: where the head meets the body.
    const Vector3 neck = centre + Vector3(0.0f, 0.86f * radii.y, 0.0f);
    switch (look.outfit)
    {
    case Outfit::StripedTee:
        Shape(torso, "Collar",
              Kept(look, "Tee Collar",
                   [&]
                   { return MeshBuilder::Torus({.radius = 0.52f * radii.x, .tubeRadius = 0.22f, .segments = 32}); }),
              p.sleeve, neck);
        break;
    case Outfit::Jumper:
    {
        Shape(torso, "Collar",
              Kept(look, "Jumper Collar",
                   [&]
                   { return MeshBuilder::Torus({.radius = 0.55f * radii.x, .tubeRadius = 0.32f, .segments = 32}); }),
              p.sleeve, neck);
        // A bow tie under the chin.
        const Vector3 knot = centre + Vector3(0.0f, 0.78f * radii.y, -0.6f * radii.z);
        Blob(torso, "Knot", p.accent, knot, Vector3(0.32f));
        const auto wing = Kept(look, "Bow Wing",
                               [&] { return MeshBuilder::Cone({.radius = 0.55f, .height = 1.1f, .segments = 20}); });
        Shape(torso, "Bow L", wing, p.accent, knot + Vector3(0.62f, 0.0f, 0.0f), {1.0f, 1.0f, 0.6f},
              {0.0f, 0.0f, 90.0f});
        Shape(torso, "Bow R", wing, p.accent, knot + Vector3(-0.62f, 0.0f, 0.0f), {1.0f, 1.0f, 0.6f},
              {0.0f, 0.0f, -90.0f});
        break;
    }
    case Outfit::SpottedDress:
        Shape(torso, "Neckline",
              Kept(look, "Neckline",
                   [&] { return MeshBuilder::Torus({.radius = 0.5f * radii.x, .tubeRadius = 0.2f, .segments = 32}); }),
              p.bottom, neck);
        break;
    case Outfit::Cardigan:
    {
        // A cream blouse down the front between the cardigan's edges, with buttons, and a round collar.
        Blob(torso, "Blouse", p.accent, centre + Vector3(0.0f, 0.1f * radii.y, -0.8f * radii.z),
             {0.3f * radii.x, 0.82f * radii.y, 0.25f * radii.z});
        for (int i = 0; i < 3; ++i)
        {
            const float h = 0.45f - 0.35f * static_cast<float>(i);
            const float z = -radii.z * std::sqrt(std::max(0.0f, 1.0f - h * h)) - 0.05f;
            Blob(torso, "Button", p.shoes, centre + Vector3(0.0f, h * radii.y, z), Vector3(0.24f));
        }
        Shape(torso, "Collar",
              Kept(look, "Cardigan Collar",
                   [&] { return MeshBuilder::Torus({.radius = 0.55f * radii.x, .tubeRadius = 0.3f, .segments = 32}); }),
              p.accent, neck);
        break;
    }
    }
    if (look.pearls)
    {
        const int count = 15;
        const float ring = 0.6f * radii.x;
        for (int i = 0; i < count; ++i)
        {
            // Round the front of the neck, hanging lowest at the middle.
            const float a = Maths::PI * (0.15f + 0.7f * static_cast<float>(i) / static_cast<float>(count - 1));
            const Vector3 at{ring * std::cos(a), -0.5f * std::sin(a), -ring * std::sin(a) * radii.z / radii.x};
            Shape(torso, "Pearl", SmallBall(), p.pearl, neck + at + Vector3(0.0f, -0.2f, -0.2f), Vector3(0.26f));
        }
    }
}

} // namespace

// --- [SECTION] Arms and hands, and the cone's nodes -------------------------------------------------------------

namespace
{

SceneObject& BuildArm(SceneObject& torso, const CustomerLook& look, const Palette& p, bool left)
{
    const RigGeometry& rig = look.rig;
    const Vector3 shoulder = Shoulder(rig, left);
    SceneObject& arm = Node(torso, left ? "ArmL" : "ArmR", shoulder);
    arm.GetTransform().SetLocalRotation(Maths::Euler(RestValue(rig, left ? Channel::ArmLeftX : Channel::ArmRightX),
                                                     0.0f,
                                                     RestValue(rig, left ? Channel::ArmLeftZ : Channel::ArmRightZ)));
    // The limb stretches from the shoulder (the clips scale it); the hand rides at its end.
    SceneObject& limb = Node(arm, "Limb");
    const float length = rig.armLength;
    Shape(limb, "Arm",
          Kept(look, "Arm",
               [&] {
                   return MeshBuilder::Capsule(
                       {.radius = rig.armRadius, .height = length + rig.armRadius, .segments = 20});
               }),
          p.skin, {0.0f, -0.5f * length, 0.0f});
    // A short, puffed sleeve over the top of the arm.
    Blob(limb, "Sleeve", p.sleeve, {0.0f, -0.18f * length, 0.0f},
         {1.3f * rig.armRadius, 0.34f * length, 1.3f * rig.armRadius});
    SceneObject& hand = Node(arm, "Hand", {0.0f, -length, 0.0f});
    const float r = rig.handRadius;
    Blob(hand, "Palm", p.skin, Vector3(0.0f), {r, 0.95f * r, 0.9f * r});
    Blob(hand, "Thumb", p.skin, {left ? -0.55f * r : 0.55f * r, 0.35f * r, -0.55f * r}, Vector3(0.42f * r));
    return hand;
}

CustomerNodes BuildConeNodes(SceneObject& hand, const ConeGrip& grip)
{
    SceneObject& container = Node(hand, "ConeContainer");
    SceneObject& level = Node(container, "Level");
    SceneObject& steady = Node(level, "Steady");
    SceneObject& turn = Node(steady, "Turn", Vector3(0.0f), Maths::Euler(0.0f, grip.turnYaw, 0.0f));
    SceneObject& prototype = Node(turn, "PrototypeCone", grip.prototypeOffset);
    return {&container.GetTransform(), &prototype.GetTransform()};
}

} // namespace

// --- [SECTION] The head: skull, eyes, brows, cheeks, nose, mouths ------------------------------------------------

namespace
{

void BuildEye(SceneObject& eyes, const CustomerLook& look, const Palette& p, bool left)
{
    const RigGeometry& rig = look.rig;
    const float R = rig.headRadius;
    const Vector3 skull{0.0f, rig.headLift, 0.0f};
    const float yaw = left ? 25.0f : -25.0f;
    const float pitch = -1.0f;
    SceneObject& eye =
        Node(eyes, left ? "EyeL" : "EyeR", OnSphere(skull, R - 0.05f * R, yaw, pitch), FacingOut(yaw, pitch));
    // Big glossy eyes with two highlights, both up and to the player's left, where the key light is.
    SceneObject& open = Node(eye, "Open");
    Blob(open, "Iris", p.eyes, Vector3(0.0f), {0.17f * R, 0.23f * R, 0.09f * R});
    Blob(open, "Highlight", p.highlight, {-0.06f * R, 0.085f * R, -0.075f * R}, Vector3(0.06f * R));
    Blob(open, "Glint", p.highlight, {0.055f * R, -0.075f * R, -0.08f * R}, Vector3(0.028f * R));
    // Shut in delight: an arc bent upwards.
    SceneObject& happy = Node(eye, "Happy");
    static const std::shared_ptr<Mesh> arc = Arc({.radius = 1.0f, .tubeRadius = 0.2f, .sweepDegrees = 140.0f});
    Shape(happy, "Arc", arc, p.eyes, {0.0f, -0.05f * R, -0.02f * R}, Vector3(0.15f * R), {0.0f, 0.0f, 180.0f});
    happy.SetActive(false);
}

void BuildBrow(SceneObject& head, const CustomerLook& look, const Palette& p, bool left)
{
    const RigGeometry& rig = look.rig;
    const float R = rig.headRadius;
    const float yaw = left ? 25.0f : -25.0f;
    const float pitch = 19.0f;
    SceneObject& brow = Node(head, left ? "BrowL" : "BrowR",
                             OnSphere({0.0f, rig.headLift, 0.0f}, R - 0.02f * R, yaw, pitch), FacingOut(yaw, pitch));
    SceneObject& lift = Node(brow, "Lift");
    static const std::shared_ptr<Mesh> arc = Arc({.radius = 1.0f, .tubeRadius = 0.13f, .sweepDegrees = 62.0f});
    // The arc bends down at its ends; its top is at the brow's place.
    Shape(lift, "Brow", arc, p.brows, {0.0f, -0.36f * R, 0.0f}, Vector3(0.36f * R), {0.0f, 0.0f, 180.0f});
}

void BuildMouths(SceneObject& head, const CustomerLook& look, const Palette& p)
{
    const RigGeometry& rig = look.rig;
    const float R = rig.headRadius;
    const float pitch = -25.0f;
    SceneObject& mouth =
        Node(head, "Mouth", OnSphere({0.0f, rig.headLift, 0.0f}, R - 0.02f * R, 0.0f, pitch), FacingOut(0.0f, pitch));
    static const std::shared_ptr<Mesh> smileArc = Arc({.radius = 1.0f, .tubeRadius = 0.16f, .sweepDegrees = 110.0f});
    const float size = 0.2f * R;
    // Smile: the arc's middle sits at the mouth's place, its ends rise either side.
    SceneObject& smile = Node(mouth, "Smile");
    Shape(smile, "Line", smileArc, p.lips, {0.0f, 0.75f * size, 0.0f}, Vector3(size));
    // Frown: the same arc the other way up.
    SceneObject& frown = Node(mouth, "Frown");
    Shape(frown, "Line", smileArc, p.lips, {0.0f, -0.8f * size, 0.0f}, Vector3(size), {0.0f, 0.0f, 180.0f});
    frown.SetActive(false);
    // Grin: a wide open half moon with teeth along the top and a tongue in the bottom.
    SceneObject& grin = Node(mouth, "Grin");
    static const std::shared_ptr<Mesh> halfMoon = Plate({.radius = 1.0f, .cut = 0.0f, .thickness = 0.3f});
    static const std::shared_ptr<Mesh> disc = Plate({.radius = 1.0f, .cut = 1.0f, .thickness = 0.3f});
    const float grinSize = 0.3f * R;
    Shape(grin, "Opening", halfMoon, p.mouth, {0.0f, 0.35f * grinSize, 0.0f}, {grinSize, 0.85f * grinSize, 0.2f * R});
    Shape(grin, "Teeth",
          Kept(look, "Teeth",
               [&] {
                   return MeshBuilder::RoundedBox({.size = {1.0f, 1.0f, 1.0f}, .cornerRadius = 0.3f});
               }),
          p.teeth, {0.0f, 0.24f * grinSize, -0.06f * R}, {1.45f * grinSize, 0.2f * grinSize, 0.05f * R});
    Shape(grin, "Tongue", disc, p.tongue, {0.0f, -0.28f * grinSize, -0.06f * R},
          {0.5f * grinSize, 0.28f * grinSize, 0.1f * R});
    grin.SetActive(false);
    // "Oh": a small round opening.
    SceneObject& oh = Node(mouth, "Oh");
    Shape(oh, "Opening", disc, p.mouth, Vector3(0.0f), {0.11f * R, 0.14f * R, 0.2f * R});
    oh.SetActive(false);
}

void BuildFace(SceneObject& head, const CustomerLook& look, const Palette& p)
{
    const RigGeometry& rig = look.rig;
    const float R = rig.headRadius;
    const Vector3 skull{0.0f, rig.headLift, 0.0f};
    Shape(head, "Skull", FineBall(), p.skin, skull, Vector3(R));
    // Ears at the sides.
    for (const float side : {1.0f, -1.0f})
    {
        Blob(head, "Ear", p.skin, skull + Vector3(side * 0.95f * R, -0.08f * R, 0.05f * R),
             {0.22f * R, 0.3f * R, 0.2f * R});
        Blob(head, "Ear Hollow", p.skinShade, skull + Vector3(side * 1.08f * R, -0.08f * R, 0.02f * R),
             {0.1f * R, 0.18f * R, 0.1f * R});
    }
    // A button nose.
    Blob(head, "Nose", p.skinShade, OnSphere(skull, R, 0.0f, -11.0f), {0.16f * R, 0.13f * R, 0.14f * R});
    // Blushing cheeks, under and outside the eyes.
    SceneObject& cheeks = Node(head, "Cheeks");
    for (const float side : {1.0f, -1.0f})
    {
        const float yaw = side * 40.0f;
        const float pitch = -16.0f;
        Blob(cheeks, "Cheek", p.blush, OnSphere(skull, R - 0.06f * R, yaw, pitch), {0.2f * R, 0.13f * R, 0.1f * R},
             Maths::ToEuler(FacingOut(yaw, pitch)));
        if (look.freckles)
        {
            const float spots[][2] = {{-6.0f, 4.0f}, {0.0f, -3.0f}, {6.0f, 3.0f}, {3.0f, -8.0f}};
            for (const auto& spot : spots)
            {
                Shape(cheeks, "Freckle", SmallBall(), p.freckle,
                      OnSphere(skull, R - 0.005f * R, yaw + side * spot[0], pitch + 7.0f + spot[1]),
                      Vector3(0.035f * R));
            }
        }
    }
    SceneObject& eyes = Node(head, "Eyes");
    BuildEye(eyes, look, p, true);
    BuildEye(eyes, look, p, false);
    BuildBrow(head, look, p, true);
    BuildBrow(head, look, p, false);
    BuildMouths(head, look, p);
}

} // namespace

// --- [SECTION] Hair and extras -----------------------------------------------------------------------------------

namespace
{

// A cap of hair over the top and back of the skull, leaving the face and forehead bare.
void Cap(SceneObject& hair, const Palette& p, float R, float lift = 0.1f, float back = 0.12f, float size = 1.05f)
{
    Shape(hair, "Cap", FineBall(), p.hair, {0.0f, lift * R, back * R}, Vector3(size * R));
}

void BuildHair(SceneObject& head, const CustomerLook& look, const Palette& p)
{
    const RigGeometry& rig = look.rig;
    const float R = rig.headRadius;
    SceneObject& hair = Node(head, "Hair", {0.0f, rig.headLift, 0.0f});
    switch (look.hairStyle)
    {
    case HairStyle::Quiff:
        Cap(hair, p, R);
        // A swoop up off the forehead, and tufts over the ears.
        Blob(hair, "Quiff", p.hair, {0.1f * R, 0.86f * R, -0.58f * R}, {0.55f * R, 0.34f * R, 0.38f * R},
             {-28.0f, 0.0f, -8.0f});
        Blob(hair, "Quiff Tip", p.hair, {0.32f * R, 0.98f * R, -0.72f * R}, {0.34f * R, 0.22f * R, 0.26f * R},
             {-40.0f, 0.0f, -20.0f});
        Blob(hair, "Tuft", p.hair, {-0.3f * R, 0.98f * R, -0.35f * R}, {0.4f * R, 0.26f * R, 0.34f * R},
             {-20.0f, 0.0f, 12.0f});
        for (const float side : {1.0f, -1.0f})
        {
            Blob(hair, "Sideburn", p.hair, {side * 0.86f * R, 0.12f * R, -0.3f * R}, {0.18f * R, 0.34f * R, 0.22f * R});
        }
        break;
    case HairStyle::Curls:
    {
        Cap(hair, p, R, 0.12f, 0.1f, 1.02f);
        // Tight curls over the cap, sparing the forehead.
        const int count = 70;
        const float golden = Maths::PI * (3.0f - std::sqrt(5.0f));
        for (int i = 0; i < count; ++i)
        {
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            const float ring = std::sqrt(1.0f - y * y);
            const float a = golden * static_cast<float>(i);
            const Vector3 n{ring * std::cos(a), y, ring * std::sin(a)};
            const bool face = n.z < -0.25f && n.y < 0.55f;
            if (n.y < 0.0f || face)
            {
                continue;
            }
            Blob(hair, "Curl", p.hair, Vector3(0.0f, 0.12f * R, 0.1f * R) + n * (1.0f * R), Vector3(0.2f * R));
        }
        break;
    }
    case HairStyle::SpaceBuns:
        Cap(hair, p, R, 0.08f, 0.1f, 1.04f);
        for (const float side : {1.0f, -1.0f})
        {
            Blob(hair, "Bun", p.hair, {side * 0.62f * R, 0.9f * R, 0.12f * R}, Vector3(0.42f * R));
            Shape(hair, "Bun Band",
                  Kept(look, "Bun Band",
                       [&]
                       { return MeshBuilder::Torus({.radius = 0.3f * R, .tubeRadius = 0.07f * R, .segments = 24}); }),
                  p.accent, {side * 0.5f * R, 0.76f * R, 0.1f * R}, Vector3(1.0f), {0.0f, 0.0f, -side * 35.0f});
            // Locks down beside the cheeks.
            Blob(hair, "Lock", p.hair, {side * 0.9f * R, -0.22f * R, -0.25f * R}, {0.2f * R, 0.5f * R, 0.22f * R},
                 {0.0f, 0.0f, side * 8.0f});
        }
        // A soft fringe swept across the forehead, in two overlapping locks.
        Blob(hair, "Fringe", p.hair, {-0.28f * R, 0.68f * R, -0.66f * R}, {0.42f * R, 0.2f * R, 0.2f * R},
             {-34.0f, 8.0f, 12.0f});
        Blob(hair, "Fringe", p.hair, {0.3f * R, 0.7f * R, -0.64f * R}, {0.36f * R, 0.19f * R, 0.2f * R},
             {-34.0f, -8.0f, -16.0f});
        break;
    case HairStyle::TopBun:
        Cap(hair, p, R, 0.1f, 0.1f, 1.05f);
        Blob(hair, "Bun", p.hair, {0.0f, 1.12f * R, 0.22f * R}, {0.48f * R, 0.42f * R, 0.48f * R});
        Shape(hair, "Bun Band",
              Kept(look, "Top Bun Band",
                   [&] { return MeshBuilder::Torus({.radius = 0.35f * R, .tubeRadius = 0.07f * R, .segments = 24}); }),
              p.blush, {0.0f, 0.92f * R, 0.2f * R});
        for (const float side : {1.0f, -1.0f})
        {
            Blob(hair, "Puff", p.hair, {side * 0.82f * R, 0.18f * R, 0.05f * R}, {0.32f * R, 0.42f * R, 0.4f * R});
        }
        // A soft wave swept across the forehead.
        Blob(hair, "Wave", p.hair, {-0.2f * R, 0.74f * R, -0.6f * R}, {0.6f * R, 0.24f * R, 0.3f * R},
             {-35.0f, 0.0f, 10.0f});
        break;
    }
}

void BuildExtras(SceneObject& head, const CustomerLook& look, const Palette& p)
{
    const RigGeometry& rig = look.rig;
    const float R = rig.headRadius;
    const Vector3 skull{0.0f, rig.headLift, 0.0f};
    if (look.glasses)
    {
        // Round frames round the eyes, a bridge over the nose, arms back to the ears.
        const auto& frame = p.frames;
        const auto ring =
            Kept(look, "Lens Frame",
                 [&] { return MeshBuilder::Torus({.radius = 0.28f * R, .tubeRadius = 0.035f * R, .segments = 32}); });
        for (const float side : {1.0f, -1.0f})
        {
            const float yaw = side * 25.0f;
            Shape(head, "Lens Frame", ring, frame, OnSphere(skull, 1.06f * R, yaw, -1.0f), Vector3(1.0f),
                  Maths::ToEuler(FacingOut(yaw, -1.0f) * Maths::Euler(90.0f, 0.0f, 0.0f)));
            Shape(head, "Temple",
                  Kept(look, "Temple",
                       [&] { return MeshBuilder::Capsule({.radius = 0.03f * R, .height = 0.8f * R, .segments = 8}); }),
                  frame, skull + Vector3(side * 0.9f * R, 0.0f, -0.35f * R), Vector3(1.0f), {90.0f, 0.0f, 0.0f});
        }
        Shape(head, "Bridge",
              Kept(look, "Bridge",
                   [&] { return MeshBuilder::Capsule({.radius = 0.03f * R, .height = 0.3f * R, .segments = 8}); }),
              frame, OnSphere(skull, 1.04f * R, 0.0f, 2.0f), Vector3(1.0f), {0.0f, 0.0f, 90.0f});
    }
    if (look.moustache)
    {
        for (const float side : {1.0f, -1.0f})
        {
            Blob(head, "Moustache", p.hair, OnSphere(skull, 0.99f * R, side * 9.0f, -17.0f),
                 {0.22f * R, 0.1f * R, 0.12f * R}, {0.0f, -side * 10.0f, side * 14.0f});
        }
    }
    if (look.earrings)
    {
        for (const float side : {1.0f, -1.0f})
        {
            Shape(head, "Earring",
                  Kept(look, "Earring",
                       [&]
                       { return MeshBuilder::Torus({.radius = 0.16f * R, .tubeRadius = 0.03f * R, .segments = 24}); }),
                  p.gold, skull + Vector3(side * 1.0f * R, -0.45f * R, 0.0f), Vector3(1.0f), {0.0f, 0.0f, 90.0f});
        }
    }
}

} // namespace

// --- [SECTION] BuildCustomerModel --------------------------------------------------------------------------------

CustomerNodes BuildCustomerModel(SceneObject& root, const CustomerLook& look, const ConeGrip& grip)
{
    const Palette& palette = KeptPalette(look);
    const RigGeometry& rig = look.rig;
    SceneObject& mover = Node(root, "Mover");
    SceneObject& body = Node(mover, "Body");
    BuildLeg(body, look, palette, true);
    BuildLeg(body, look, palette, false);
    SceneObject& torso = Node(body, "Torso", {0.0f, rig.hipHeight, 0.0f});
    BuildBody(torso, look, palette);
    SceneObject& leftHand = BuildArm(torso, look, palette, true);
    SceneObject& rightHand = BuildArm(torso, look, palette, false);
    const CustomerNodes nodes = BuildConeNodes(CONE_ARM_LEFT ? leftHand : rightHand, grip);
    SceneObject& head = Node(torso, "Head", {0.0f, rig.neckHeight, 0.0f});
    BuildFace(head, look, palette);
    BuildHair(head, look, palette);
    BuildExtras(head, look, palette);
    return nodes;
}

} // namespace Content::Customers
