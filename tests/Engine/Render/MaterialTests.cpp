// Materials: named properties that fall back to the shader's defaults, independent copies, and the instance rule
// of renderers (Material() copies the shared material once, SharedMaterial() never does). Shaders: the built-in
// set and the ones the game registers.
#include "Engine/Base/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace Engine;

// No property is set here, so the reads show the fallback: a name that Lit declares gives the
// declared default, such as 0.5 for `_Gloss`.
TEST(Material, UnsetPropertiesReadAsTheShadersDefaults)
{
    const Material material("Lit");
    EXPECT_EQ(material.GetColour(), Colour(1.0f));
    EXPECT_FLOAT_EQ(material.GetFloat("_Gloss"), 0.5f);
    EXPECT_TRUE(material.HasProperty("_MainTex"));
    // A declared texture property can still be null, so HasProperty returning true does not
    // promise a texture.
    EXPECT_EQ(material.MainTexture(), nullptr);
    // Neither set nor declared: zero, and not a property.
    EXPECT_FALSE(material.HasProperty("_UVCutOff"));
    EXPECT_FLOAT_EQ(material.GetFloat("_UVCutOff"), 0.0f);
}

TEST(Material, KeepsWhatIsSetUnderItsName)
{
    Material material("Unlit");
    auto texture = std::make_shared<Texture>();
    material.SetFloat("_UVCutOff", 0.2f);
    material.SetColour("_Color", {1.0f, 1.0f, 1.0f, 0.25f});
    material.SetVector("_Wind", {1, 2, 3, 4});
    material.SetTexture("_MainTex2", texture);
    // Offset and scale are stored by texture name and don't need a texture: SetTexture is not
    // called for `vwxwww`, yet both values read back.
    material.SetTextureOffset("vwxwww", {0.3f, 0.7f});
    material.SetTextureScale("vwxwww", {2.0f, 3.0f});
    EXPECT_FLOAT_EQ(material.GetFloat("_UVCutOff"), 0.2f);
    // GetColour without a name reads the property set above as `_Color`, so the 0.25 alpha comes
    // back through it.
    EXPECT_FLOAT_EQ(material.GetColour().a, 0.25f);
    EXPECT_EQ(material.GetVector("_Wind"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(material.GetTexture("_MainTex2"), texture);
    EXPECT_EQ(material.GetTextureOffset("vwxwww"), Vector2(0.3f, 0.7f));
    EXPECT_EQ(material.GetTextureScale("vwxwww"), Vector2(2.0f, 3.0f));
    // A scale that was never set reads as 1 rather than zero, because zero would collapse the UVs
    // to a single point.
    EXPECT_EQ(material.GetTextureScale("_MainTex"), Vector2(1.0f));
    EXPECT_TRUE(material.HasProperty("_UVCutOff"));
}

TEST(Material, ACopyIsIndependent)
{
    Material original("Lit", "Ball");
    original.SetColour({1, 0, 0, 1});
    Material copy = original;
    copy.SetColour({0, 0, 1, 1});
    EXPECT_EQ(original.GetColour(), Colour(1, 0, 0, 1));
    EXPECT_EQ(copy.GetColour(), Colour(0, 0, 1, 1));
    // The property values are separate after the copy, but both materials point to the same shader
    // object.
    EXPECT_EQ(copy.GetShader(), original.GetShader());
}

TEST(Material, AnUnknownShaderDrawsAsLitAndSaysSo)
{
    // The capture must be open before the material is made, or a message logged during
    // construction would be missed.
    Log::Capture capture;
    const Material material("No/Such/Shader");
    EXPECT_EQ(material.GetShader()->Name(), "Lit");
    EXPECT_TRUE(capture.Contains("material: no shader \"No/Such/Shader\"; drawing with \"Lit\""));
}

TEST(Material, PassAndPriorityDefaultToTheShaders)
{
    Material material("Transparent/Unlit");
    EXPECT_EQ(material.Pass(), RenderPass::Transparent);
    material.SetPass(RenderPass::Opaque);
    EXPECT_EQ(material.Pass(), RenderPass::Opaque);
    // SetPass stores an override on the material. An empty optional removes it, so Pass reads the
    // shader's own value again.
    material.SetPass(std::nullopt);
    EXPECT_EQ(material.Pass(), RenderPass::Transparent);
    EXPECT_EQ(Material("Lit").Pass(), RenderPass::Opaque);
}

TEST(Shader, TheBuiltInSetIsThereAndTheGameAddsItsOwn)
{
    for (const char* name : {"Lit", "Unlit", "Transparent/Lit", "Transparent/Unlit", "Sprite", "UI"})
    {
        EXPECT_NE(Shader::Find(name), nullptr) << name;
    }
    // Find answers null for an unknown name; the fall back to Lit belongs to Material. Registered
    // shaders outlive a test, so this check also needs the name to be unused by tests that ran
    // earlier in the process.
    EXPECT_EQ(Shader::Find("Game/Surface"), nullptr);
    // The sources use `a_position` and `o_colour` without declaring them, since the prelude put in
    // front of the body does that. The default is a Vector4 even for a float; with 0.4 in all four
    // components, GetFloat gives 0.4 whichever one it reads.
    const auto surface =
        Shader::Register({.name = "Game/Surface",
                          .vertexSource = "void main() { gl_Position = vec4(a_position, 1.0); }",
                          .fragmentSource = "uniform float _Depth; void main() { o_colour = vec4(_Depth); }",
                          .properties = {{.name = "_Depth", .defaultValue = Vector4(0.4f)}}});
    EXPECT_EQ(Shader::Find("Game/Surface"), surface);
    const Material material("Game/Surface");
    EXPECT_FLOAT_EQ(material.GetFloat("_Depth"), 0.4f);

    // Registering the name again replaces it for new materials; old ones keep theirs.
    const auto replacement = Shader::Register({.name = "Game/Surface"});
    EXPECT_EQ(Shader::Find("Game/Surface"), replacement);
    EXPECT_EQ(material.GetShader(), surface);
    const auto names = Shader::Names();
    // Registering twice must leave one entry in the list, not two with the same name.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Game/Surface"), 1);
}

TEST(Shader, TextIsTheVersionLineThePreludeAndTheBody)
{
    const auto lit = Shader::Find("Lit");
    const std::string vertex = lit->VertexText("#version 300 es");
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test. GLSL wants the version directive ahead of any other code, so the prelude must not come
    // before it.
    EXPECT_EQ(vertex.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(vertex.find("in vec3 a_position;"), std::string::npos);
    EXPECT_NE(vertex.find(lit->Settings().vertexSource), std::string::npos);
    EXPECT_NE(lit->FragmentText("#version 330 core").find("vec3 Lighting("), std::string::npos);
}

// Google Test builds a new fixture object for each test, so a material instanced in one test can't
// leak into another.
class RendererMaterials : public testing::Test
{
protected:
    // The returned reference belongs to the scene and is good only while its object lives. The
    // material goes in through SetSharedMaterial, so the renderer starts with the caller's pointer
    // and no copy of its own.
    MeshRenderer& MakeRenderer(const std::shared_ptr<Material>& material)
    {
        auto& renderer = scene.CreateObject("Renderer").AddComponent<MeshRenderer>();
        renderer.SetMesh(MeshBuilder::Box());
        renderer.SetSharedMaterial(material);
        return renderer;
    }

    Scene scene;
    std::shared_ptr<Material> shared = std::make_shared<Material>("Lit", "Fog");
};

TEST_F(RendererMaterials, MaterialMakesTheRenderersOwnCopyOnce)
{
    MeshRenderer& first = MakeRenderer(shared);
    MeshRenderer& second = MakeRenderer(shared);
    const std::shared_ptr<Material> own = first.Material();
    // Pointers are compared, not values: a fresh copy holds the same values as `shared`, and only
    // its address tells them apart.
    EXPECT_NE(own, shared);
    EXPECT_EQ(first.Material(), own) << "the same instance on every later call";
    EXPECT_EQ(first.SharedMaterial(), own) << "the instance is now what the renderer draws with";
    own->SetColour({1, 1, 1, 0.3f});
    EXPECT_EQ(shared->GetColour(), Colour(1.0f));
    EXPECT_EQ(second.SharedMaterial(), shared);
}

TEST_F(RendererMaterials, SharedMaterialIsSharedByEveryUser)
{
    MeshRenderer& first = MakeRenderer(shared);
    MeshRenderer& second = MakeRenderer(shared);
    // This writes through the shared pointer without making a copy, so the other renderer sees the
    // change. The same write through Material() would have stayed with `first`.
    first.SharedMaterial()->SetFloat("_CrossFade", 0.5f);
    EXPECT_FLOAT_EQ(second.SharedMaterial()->GetFloat("_CrossFade"), 0.5f);
    EXPECT_EQ(first.SharedMaterial(), shared);
}

TEST_F(RendererMaterials, SettingAMaterialMakesTheNextInstanceFromIt)
{
    MeshRenderer& renderer = MakeRenderer(shared);
    // Keeping this pointer holds the first instance in memory, so a later instance can't reuse its
    // address and make the comparison below misleading.
    const std::shared_ptr<Material> firstInstance = renderer.Material();
    auto replacement = std::make_shared<Material>("Unlit", "Ball");
    // SetMaterial puts in the given pointer itself and ends the use of the old instance. The copy
    // is made later, by the next Material() call.
    renderer.SetMaterial(replacement);
    EXPECT_EQ(renderer.SharedMaterial(), replacement);
    const std::shared_ptr<Material> instance = renderer.Material();
    EXPECT_NE(instance, replacement);
    EXPECT_NE(instance, firstInstance);
    EXPECT_EQ(instance->GetShader()->Name(), "Unlit");
}

TEST_F(RendererMaterials, MaterialsInstancesEverySlotAndNoneGetsALitOne)
{
    MeshRenderer& renderer = MakeRenderer(shared);
    auto other = std::make_shared<Material>("Unlit");
    renderer.SetSharedMaterials({shared, other});
    const auto& instances = renderer.Materials();
    // An assertion that stops the test is needed here, because the lines below index both
    // elements.
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_NE(instances[0], shared);
    EXPECT_NE(instances[1], other);

    auto& bare = scene.CreateObject("Bare").AddComponent<MeshRenderer>();
    EXPECT_EQ(bare.SharedMaterial(), nullptr);
    // Material() on a renderer with no material creates a Lit one, so callers get something to set
    // properties on where SharedMaterial() gives null.
    EXPECT_EQ(bare.Material()->GetShader()->Name(), "Lit");
}

} // namespace
