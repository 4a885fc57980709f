/*
 * Assembles the scooping objects and wires them together: materials and meshes come from small
 * factory functions, the surface and the painted sphere from templates, and BuildScoopRig joins
 * them to the Surface singleton and to a new ball object. The ball, curl and painted sphere share
 * one parent and one centre, so they move and scale together. The ball component refers to the
 * surface, and the painter refers to the ball, which is why they are set up in that order.
 */
#include "content/Scooping/ScoopRig.h"

#include "content/Scooping/CurlMesh.h"

#include "Engine/Physics/TriangleMeshCollider.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/ScoopingShaders.h"
#include "Game/Scooping/Surface.h"

using namespace Engine;

namespace Content::Scooping
{

namespace
{
// Registers the shaders if even one of the three is not found, and does nothing otherwise. The
// material functions call it first, so they can run in any order and before any other shader
// set-up.
void EnsureShaders()
{
    if (!Shader::Find(ScoopingShaders::SURFACE) || !Shader::Find(ScoopingShaders::CURL) ||
        !Shader::Find(ScoopingShaders::BALL))
    {
        ScoopingShaders::Register();
    }
}

// The painted sphere sits 2 % outside the ball mesh.
constexpr float PIXEL_SPHERE_RADIUS = 0.51f;
} // namespace

std::shared_ptr<Material> SurfaceMaterial()
{
    EnsureShaders();
    auto material = std::make_shared<Material>(ScoopingShaders::SURFACE, "IceCreamSurface");
    material->SetFloat("_Gloss", 0.35f);
    material->SetFloat("_Sheen", 0.22f);
    return material;
}

std::shared_ptr<Material> CurlMaterial()
{
    EnsureShaders();
    auto material = std::make_shared<Material>(ScoopingShaders::CURL, "IceCreamCurl");
    // Starts at 1, the top of the curl's u range, until the ball sets its own value.
    material->SetFloat(IceCreamBall::CURL_CUT_OFF_PROPERTY, 1.0f);
    return material;
}

std::shared_ptr<Material> BallMaterial()
{
    EnsureShaders();
    // Ice cream has a soft, slightly wet sheen: glossier than the flat top of the tub.
    auto material = std::make_shared<Material>(ScoopingShaders::BALL, "IceCreamBall");
    material->SetFloat("_Gloss", 0.45f);
    material->SetFloat("_Sheen", 0.3f);
    return material;
}

std::shared_ptr<Mesh> BallMesh()
{
    // Uses the same 32 by 16 division as the painted sphere, so the two match facet for facet and
    // differ only in size, 0.5 against 0.51.
    auto mesh = MeshBuilder::Sphere({.radius = 0.5f, .segments = 32, .rings = 16});
    mesh->SetName("IceCreamBall");
    return mesh;
}

std::shared_ptr<const Template> SurfaceTemplate()
{
    // The material is created inside the lambda, so each run of it gives its object a separate
    // one.
    return std::make_shared<Template>("IceCreamSurface",
                                      [](SceneObject& root)
                                      {
                                          root.AddComponent<MeshRenderer>().SetSharedMaterial(SurfaceMaterial());
                                          // The surface hands the collider its flat grid before the physics world first
                                          // builds it.
                                          root.AddComponent<Physics::TriangleMeshCollider>(
                                              std::vector<Vector3>{}, std::vector<std::uint32_t>{});
                                      });
}

std::shared_ptr<const Template> PixelSphereTemplate()
{
    return std::make_shared<Template>(
        "PixelSphere",
        [](SceneObject& root)
        {
            auto& renderer = root.AddComponent<MeshRenderer>();
            renderer.SetMesh(MeshBuilder::Sphere({.radius = PIXEL_SPHERE_RADIUS, .segments = 32, .rings = 16}));
            renderer.SetSharedMaterial(BallMaterial());
        });
}

// The overloads copy values across once; changing the settings afterwards has no effect on a
// component until they are applied again.
void ApplySettings(const ScoopingSettings& settings, Surface& surface)
{
    surface.m_meshDimensions = settings.meshDimensions;
    surface.m_meshSize = settings.meshSize;
    surface.m_holeCrossSection = settings.holeCrossSection;
}

void ApplySettings(const ScoopingSettings& settings, IceCreamBall& ball)
{
    ball.m_rayCastersRadius = settings.rayCastersRadius;
    ball.m_distanceBetweenUVSamples = settings.distanceBetweenUVSamples;
    ball.m_lengthOfStripTexuredOnBall = settings.lengthOfStripTexturedOnBall;
    ball.m_ballStartSize = settings.ballStartSize;
    ball.m_ballGrowthRate = settings.ballGrowthRate;
}

void ApplySettings(const ScoopingSettings& settings, IceCreamBallTexture& painter)
{
    // The painter's ball size comes from the rolling size, not from the start size given to the
    // ball component.
    painter.m_ballSize = settings.pixelSphereRollingSize;
}

// The returned rig holds plain pointers and owns nothing, so it is valid only while the scene
// objects live. The surface is the singleton, so a second call would point that same surface at
// the new parent and settings while creating another ball object.
ScoopRig BuildScoopRig(SceneObject& surfaceParent, SceneObject& movementNode,
                       std::vector<std::shared_ptr<Texture>> patchMasks, const ScoopingSettings& settings)
{
    Scene& scene = movementNode.GetScene();
    ScoopRig rig;

    rig.surface = Surface::Instance();
    rig.surface->m_surfaceTemplate = SurfaceTemplate();
    rig.surface->m_surfaceParent = &surfaceParent;
    ApplySettings(settings, *rig.surface);

    SceneObject& ballObject = scene.CreateObject("IceCreamBall", &movementNode.GetTransform());
    rig.ballObject = &ballObject;
    // This height is in the ball object's local units, so it shrinks and grows with the ball's
    // scale. With a height of 0.5, for example, a ball scaled to 0.4 has its centre at 0.2 and a
    // radius of 0.2, so its underside stays at the parent's origin.
    const Vector3 centre(0.0f, settings.ballCentreHeight, 0.0f);

    SceneObject& ballMesh = scene.CreateObject("BallMesh", &ballObject.GetTransform());
    ballMesh.GetTransform().SetLocalPosition(centre);
    auto& ballRenderer = ballMesh.AddComponent<MeshRenderer>();
    ballRenderer.SetMesh(BallMesh());
    ballRenderer.SetSharedMaterial(BallMaterial());
    rig.ballMesh = &ballMesh;

    SceneObject& curl = scene.CreateObject("Curl", &ballObject.GetTransform());
    curl.GetTransform().SetLocalPosition(centre);
    auto& curlRenderer = curl.AddComponent<MeshRenderer>();
    curlRenderer.SetMesh(CurlMesh());
    // The renderer draws this very material: the ball sets its texture and cut-off on it every frame.
    const std::shared_ptr<Material> curlMaterial = CurlMaterial();
    curlRenderer.SetSharedMaterial(curlMaterial);
    rig.curl = &curl;

    // Gets no renderer here: it is only the parent that the painter is given along with the sphere
    // template.
    SceneObject& pixelBall = scene.CreateObject("PixelBall", &ballObject.GetTransform());
    pixelBall.GetTransform().SetLocalPosition(centre);
    rig.pixelBall = &pixelBall;

    rig.ball = &ballObject.AddComponent<IceCreamBall>();
    ApplySettings(settings, *rig.ball);
    rig.ball->m_iceCreamSurface = rig.surface;
    rig.ball->m_ball = &ballMesh;
    rig.ball->m_curl = &curl;
    rig.ball->m_pixelBall = &pixelBall;
    // Must be the same object the curl's renderer holds; a second CurlMaterial() would take the
    // ball's changes without showing them.
    rig.ball->m_curlMaterial = curlMaterial;

    rig.painter = &ballObject.AddComponent<IceCreamBallTexture>();
    ApplySettings(settings, *rig.painter);
    // BallMaterial() makes a new material on each call, so this one is separate from the ball
    // mesh's.
    rig.painter->m_ballMaterialRef = BallMaterial();
    rig.painter->m_pixelSphereParent = &pixelBall;
    rig.painter->m_pixelSphereTemplate = PixelSphereTemplate();
    rig.painter->m_iceCreamBall = rig.ball;
    rig.painter->m_patchImages = std::move(patchMasks);
    return rig;
}

} // namespace Content::Scooping
