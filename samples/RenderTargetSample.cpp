// A camera drawing into a render target: a second camera photographs the turning ball, and the picture, read back
// into a texture every other frame, hangs in a frame beside it (the way the game takes its picture of the cone).
// The frame is on a layer the photographing camera leaves out, so it does not photograph itself.
#include "samples/Sample.h"
#include "samples/SampleTextures.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

namespace Samples
{

using namespace Engine;

namespace
{

// The build function sets up two cameras and one texture that links them: the photo camera draws
// into a render target, Photographer copies that target into the texture, and the material on the
// framed quad shows the texture. Because the material and Photographer hold the same texture, a
// new picture needs no reassignment. The photo camera is disabled and drawn by Photographer alone,
// on odd frames. Frame, post and photo must all stay on this layer, which the photo camera's mask
// clears.
constexpr int PICTURE_LAYER = 1;

class Photographer : public Component
{
public:
    Photographer(Camera& camera, std::shared_ptr<Texture> picture) : m_camera(&camera), m_picture(std::move(picture)) {}

    void OnFrame() override
    {
        // Even frames are skipped, and so is every frame once the camera reference is empty, which
        // keeps the calls below from using a missing camera.
        if (GetScene().GetClock().FrameCount() % 2 != 1 || !m_camera)
        {
            return;
        }
        // The order matters: draw first, then read, then apply, or the texture would get the
        // previous picture. The target is dereferenced unchecked, so the camera must have been
        // given one before the first frame.
        m_camera->Render();
        const RenderTarget& target = *m_camera->Target();
        // The whole target is read, so the texture is made the same size, 256 by 256; change one
        // size and the other must follow.
        GetScene().System<RenderSystem>().ReadPixels(&target, {0, 0, target.Width(), target.Height()}, *m_picture);
        m_picture->Apply();
    }

private:
    Ref<Camera> m_camera;
    std::shared_ptr<Texture> m_picture;
};

class Spin : public Component
{
public:
    // The angle comes straight from the clock, a full turn every 9 seconds, and replaces any
    // rotation set elsewhere.
    void OnFrame() override { GetTransform().SetLocalEulerAngles({0.0f, 40.0f * GetScene().GetClock().Time(), 0.0f}); }
};

} // namespace

void BuildRenderTargetSample(Scene& scene)
{
    AddParlourLights(scene);

    SceneObject& table = scene.CreateObject("Table");
    table.GetTransform().SetLocalPosition({0.0f, -0.2f, 0.0f});
    auto tableMaterial = std::make_shared<Material>("Lit", "Gingham");
    tableMaterial->SetMainTexture(MakeGinghamTexture(Palette::STRAWBERRY));
    tableMaterial->SetTextureScale(Material::MAIN_TEXTURE, {16.0f, 16.0f});
    tableMaterial->SetFloat("_Sheen", 0.05f);
    auto& tableRenderer = table.AddComponent<MeshRenderer>();
    tableRenderer.SetMesh(MeshBuilder::Cylinder({.radius = 8.0f, .height = 0.4f, .segments = 96}));
    tableRenderer.SetSharedMaterial(tableMaterial);

    SceneObject& ball = scene.CreateObject("Ball");
    // The centre is one radius, 0.6, above the tabletop at y = 0, so the ball just rests on it.
    ball.GetTransform().SetLocalPosition({0.0f, 0.6f, -0.7f});
    auto ballMaterial = std::make_shared<Material>("Lit", "Mint Swirl");
    ballMaterial->SetMainTexture(MakeSwirlTexture(Palette::MINT, Palette::CHOCOLATE));
    ballMaterial->SetFloat("_Sheen", 0.7f);
    auto& ballRenderer = ball.AddComponent<MeshRenderer>();
    ballRenderer.SetMesh(MeshBuilder::Sphere({.radius = 0.6f, .segments = 48, .rings = 24}));
    ballRenderer.SetSharedMaterial(ballMaterial);
    ball.AddComponent<Spin>();
    AddContactShadow(scene, {0.0f, 0.0f, -0.7f}, 0.8f);

    // The photographing camera, close in front of the ball and a little to its right, into a 256 x 256 target.
    auto target = std::make_shared<RenderTarget>(RenderTargetSettings{.name = "Photo", .width = 256, .height = 256});
    SceneObject& photoCameraObject = scene.CreateObject("Photo Camera");
    photoCameraObject.GetTransform().SetLocalPosition({0.9f, 1.3f, -2.6f});
    // Aimed at the ball's centre, written out again here, so moving the ball means changing this
    // too. It comes after the position is set, since the direction depends on where the camera
    // stands.
    photoCameraObject.GetTransform().LookAt({0.0f, 0.6f, -0.7f});
    auto& photoCamera = photoCameraObject.AddComponent<Camera>();
    photoCamera.SetTarget(target);
    photoCamera.SetFieldOfView(40.0f);
    photoCamera.SetClearColour({1.0f, 0.93f, 0.7f, 1.0f});
    // Bit 1 is cleared and the other layers are kept, so the ball and table still appear in the
    // photo.
    photoCamera.SetLayerMask(Camera::ALL_LAYERS & ~(1u << PICTURE_LAYER));
    photoCamera.SetEnabled(false); // drawn on demand by the photographer

    // The picture in its frame on a post, behind the ball.
    auto picture = std::make_shared<Texture>(TextureSettings{.name = "Photo", .width = 256, .height = 256});
    SceneObject& frame = scene.CreateObject("Picture Frame");
    frame.SetLayer(PICTURE_LAYER);
    frame.GetTransform().SetLocalPosition({0.0f, 2.0f, 1.3f});
    frame.GetTransform().SetLocalEulerAngles({-6.0f, 0.0f, 0.0f});
    auto frameMaterial = std::make_shared<Material>("Lit", "Frame");
    frameMaterial->SetColour(Palette::CHOCOLATE);
    auto& frameRenderer = frame.AddComponent<MeshRenderer>();
    frameRenderer.SetMesh(MeshBuilder::RoundedBox({.size = {1.7f, 1.7f, 0.12f}, .cornerRadius = 0.06f}));
    frameRenderer.SetSharedMaterial(frameMaterial);
    SceneObject& post = scene.CreateObject("Post");
    post.SetLayer(PICTURE_LAYER);
    // The post runs from the table up to 1.2, just past the frame's lower edge at about 1.15, and
    // stands slightly behind it, so no gap shows.
    post.GetTransform().SetLocalPosition({0.0f, 0.6f, 1.4f});
    auto& postRenderer = post.AddComponent<MeshRenderer>();
    postRenderer.SetMesh(MeshBuilder::Cylinder({.radius = 0.07f, .height = 1.2f, .segments = 24}));
    postRenderer.SetSharedMaterial(frameMaterial);
    SceneObject& photo = scene.CreateObject("Photo", &frame.GetTransform());
    photo.SetLayer(PICTURE_LAYER);
    // The frame is 0.12 thick, so its front face is at -0.06; the extra 0.005 keeps the quad from
    // flickering against it. As a child of the frame, the photo takes on its tilt.
    photo.GetTransform().SetLocalPosition({0.0f, 0.0f, -0.065f});
    // Unlit, because the photographed ball already carries its shading and lighting the picture
    // would shade it twice.
    auto photoMaterial = std::make_shared<Material>("Unlit", "Photo");
    photoMaterial->SetMainTexture(picture);
    auto& photoRenderer = photo.AddComponent<MeshRenderer>();
    // A square quad matches the square texture, so the ball is not stretched, and 0.1 of the frame
    // shows on each side.
    photoRenderer.SetMesh(MeshBuilder::Quad({.size = Vector2(1.5f)}));
    photoRenderer.SetSharedMaterial(photoMaterial);
    scene.CreateObject("Photographer").AddComponent<Photographer>(photoCamera, picture);

    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    // No target or layer mask is set here, unlike on the photo camera.
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(40.0f);
    camera.SetClearColour(Palette::SKY);
    cameraObject.GetTransform().SetLocalPosition({-0.6f, 2.6f, -7.2f});
    cameraObject.GetTransform().LookAt({0.0f, 1.25f, 0.0f});
}

} // namespace Samples
