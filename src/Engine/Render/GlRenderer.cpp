// The OpenGL backend.
//
// Index
//   [SECTION] Resource data kept in the resources' GPU slots (meshes, textures, render targets)
//   [SECTION] Programs: compiling, linking, uniform tables
//   [SECTION] State: the frame buffers, built-in textures and the canvas buffers
//   [SECTION] Frames and views
//   [SECTION] Drawing meshes: uploads, render state, uniforms
//   [SECTION] The canvas pass
//   [SECTION] Read-back and presenting
#include "Engine/Render/GlRenderer.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/CanvasDrawList.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/RenderTarget.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace Engine
{

namespace
{

// Attribute locations fixed by the shader prelude.
constexpr GLuint ATTRIBUTE_POSITION = 0;
// Link does not bind attributes by name, so these numbers must agree with the locations in the
// shader text, and both the mesh and the canvas vertex arrays are set up with them.
constexpr GLuint ATTRIBUTE_NORMAL = 1;
constexpr GLuint ATTRIBUTE_UV0 = 2;
constexpr GLuint ATTRIBUTE_UV1 = 3;
constexpr GLuint ATTRIBUTE_COLOUR = 4;

// The context that made a resource's GPU data: when it is gone, the data must not touch GL any more.
using ContextToken = std::weak_ptr<int>;

// The renderer's state holds the shared pointer and resources hold weak ones, so when the renderer
// drops it every token expires at once.
bool Alive(const ContextToken& token)
{
    return !token.expired();
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Resource data kept in the resources' GPU slots
// ---------------------------------------------------------------------------------------------------------------

class GlMesh final : public GpuData
{
public:
    // Needs the renderer's context current, since the GL names are made here; storage follows with
    // the first upload. A change count of ~0u marks a channel as not uploaded yet, which
    // PrepareMesh and UploadChannel both rely on.
    explicit GlMesh(ContextToken token) : m_token(std::move(token))
    {
        glGenVertexArrays(1, &vao);
        glGenBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        changes.fill(~0u);
    }
    // Once the renderer is gone the names are left alone: in another context the same numbers may
    // belong to other objects, which would be deleted instead.
    ~GlMesh() override
    {
        if (Alive(m_token))
        {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        }
    }
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    // Tells this renderer's data from another's. An expired token locks to null, which differs
    // from the live token a renderer passes, so data left by a destroyed renderer is refused too.
    bool Owned(const std::shared_ptr<int>& token) const { return m_token.lock() == token; }

    GLuint vao = 0;
    // One buffer per channel, in MeshChannel order (the last is the index buffer), so a channel that changes is
    // uploaded alone.
    std::array<GLuint, MESH_CHANNEL_COUNT> buffers{};
    // Bytes allocated per buffer, which may exceed the bytes in use, as UploadChannel keeps a
    // buffer that is moderately too large.
    std::array<size_t, MESH_CHANNEL_COUNT> capacities{};
    // The mesh's change counts at the last successful upload; a difference is what triggers the
    // next one.
    std::array<std::uint32_t, MESH_CHANNEL_COUNT> changes{};
    // Whether the mesh had data for the channel at its last upload; Draw supplies constants for
    // optional channels without any.
    std::array<bool, MESH_CHANNEL_COUNT> present{};
    std::vector<std::pair<size_t, size_t>> subMeshes; // offset and count of indices
    bool valid = false;
    // Keeps a broken mesh from being logged at every draw; reset once the mesh is valid again.
    bool reported = false;

private:
    ContextToken m_token;
};

class GlTexture final : public GpuData
{
public:
    explicit GlTexture(ContextToken token) : m_token(std::move(token)) { glGenTextures(1, &id); }
    ~GlTexture() override
    {
        if (Alive(m_token))
        {
            glDeleteTextures(1, &id);
        }
    }
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    bool Owned(const std::shared_ptr<int>& token) const { return m_token.lock() == token; }

    GLuint id = 0;
    int width = 0;
    int height = 0;
    // Pixels and sampler settings have separate versions, so a new filter or wrap mode does not
    // upload the image again.
    std::uint32_t pixelVersion = 0;
    std::uint32_t samplerVersion = 0;
    bool uploaded = false;

private:
    ContextToken m_token;
};

class GlTarget final : public GpuData
{
public:
    explicit GlTarget(ContextToken token) : m_token(std::move(token))
    {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &colour);
        glGenRenderbuffers(1, &depth);
    }
    ~GlTarget() override
    {
        if (Alive(m_token))
        {
            glDeleteFramebuffers(1, &fbo);
            glDeleteTextures(1, &colour);
            glDeleteRenderbuffers(1, &depth);
        }
    }
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    bool Owned(const std::shared_ptr<int>& token) const { return m_token.lock() == token; }

    GLuint fbo = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    // Starts at ~0u so that the first PrepareTarget sees a difference and allocates the storage.
    std::uint32_t version = ~0u;

private:
    ContextToken m_token;
};

// Returns the GPU data kept in a resource's slot, making it on first use or when the slot holds
// another type or another renderer's data. The cache takes ownership of what is made, so the raw
// pointer is good only as long as the slot keeps it.
template <typename Data>
Data* OwnData(const GpuCache& cache, const std::shared_ptr<int>& token)
{
    auto* data = dynamic_cast<Data*>(cache.Get());
    if (data == nullptr || !data->Owned(token))
    {
        auto made = std::make_unique<Data>(token);
        data = made.get();
        cache.Set(std::move(made));
    }
    return data;
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Programs
// ---------------------------------------------------------------------------------------------------------------

struct UniformSlot
{
    // -1 is also what GL reports for a uniform the program does not use, so absent and unused are
    // treated alike.
    GLint location = -1;
    GLenum type = 0;
};

struct PropertyBinding
{
    // Points into the shader's own property list, so it must not be followed once that shader is
    // gone. Draws find a program by the id of a shader they hold, which keeps this in order.
    const ShaderProperty* property = nullptr;
    UniformSlot slot;
    GLint tiling = -1;
    // Texture unit fixed at link time, or -1 when the program does not read the texture, so that
    // no unit is spent on it.
    int unit = -1;
};

struct Program
{
    GLuint id = 0;
    // Stays false after a failed compile or link. The entry is kept all the same, so a broken
    // shader is not compiled and logged again at each draw.
    bool ok = false;
    std::unordered_map<std::string, UniformSlot> uniforms;
    std::vector<PropertyBinding> declared;
    // Units from here on are handed out during a draw to textures the shader reads without
    // declaring them as properties.
    int firstFreeUnit = 0;
    GLint objectToWorld = -1, worldToView = -1, worldToClip = -1, normalToWorld = -1, cameraPosition = -1, time = -1,
          lightCount = -1, lightDirections = -1, lightColours = -1, ambientSky = -1, ambientGround = -1;

    UniformSlot Find(const std::string& name) const
    {
        const auto found = uniforms.find(name);
        return found != uniforms.end() ? found->second : UniformSlot{};
    }
};

// Returns the shader object, or 0 after logging the compiler's message. GL does not give out 0 as
// a shader name, so Link can use it as the mark of failure.
GLuint Compile(GLenum stage, const std::string& text, const std::string& shaderName)
{
    const GLuint id = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    GLint ok = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        GLint length = 0;
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
        // At least one byte keeps the buffer valid when there is no log. The length GL reports
        // includes the closing zero, and passing c_str() to the log stops there.
        std::string message(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(id, length, nullptr, message.data());
        Log::Error("shader \"{}\": the {} stage does not compile: {}", shaderName,
                   stage == GL_VERTEX_SHADER ? "vertex" : "fragment", message.c_str());
        glDeleteShader(id);
        return 0;
    }
    return id;
}

// Builds the program, then records what drawing needs: the active uniforms by name, the locations
// of the built-in ones, and a binding for each declared property. Both stages are compiled before
// either result is tested, so one attempt logs the errors of both.
Program Link(const Shader& shader, const char* versionLine)
{
    Program program;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, shader.VertexText(versionLine), shader.Name());
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, shader.FragmentText(versionLine), shader.Name());
    if (vertex == 0 || fragment == 0)
    {
        // GL ignores the name 0, so these calls free just the stage that did compile.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return program;
    }
    program.id = glCreateProgram();
    glAttachShader(program.id, vertex);
    glAttachShader(program.id, fragment);
    glLinkProgram(program.id);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        GLint length = 0;
        glGetProgramiv(program.id, GL_INFO_LOG_LENGTH, &length);
        std::string message(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program.id, length, nullptr, message.data());
        Log::Error("shader \"{}\": does not link: {}", shader.Name(), message.c_str());
        glDeleteProgram(program.id);
        program.id = 0;
        return program;
    }

    GLint count = 0;
    glGetProgramiv(program.id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        // GL lists active uniforms only. One that is declared in the shader text but has no effect
        // is missing here, is later found as -1, and has its value skipped.
        glGetActiveUniform(program.id, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        std::string uniformName(name, static_cast<size_t>(length));
        // Arrays are reported as "name[0]".
        if (const auto bracket = uniformName.find('['); bracket != std::string::npos)
        {
            // With the suffix cut, "u_lightColours[0]" is stored as "u_lightColours". Asking for
            // the location by the bare name gives the first element's, which is where the array
            // calls in SetUniforms start.
            uniformName.resize(bracket);
        }
        program.uniforms[uniformName] = {glGetUniformLocation(program.id, uniformName.c_str()), type};
    }
    program.objectToWorld = program.Find("u_objectToWorld").location;
    program.worldToView = program.Find("u_worldToView").location;
    program.worldToClip = program.Find("u_worldToClip").location;
    program.normalToWorld = program.Find("u_normalToWorld").location;
    program.cameraPosition = program.Find("u_cameraPosition").location;
    program.time = program.Find("u_time").location;
    program.lightCount = program.Find("u_lightCount").location;
    program.lightDirections = program.Find("u_lightDirections").location;
    program.lightColours = program.Find("u_lightColours").location;
    program.ambientSky = program.Find("u_ambientSky").location;
    program.ambientGround = program.Find("u_ambientGround").location;

    // Units are counted for the textures the program really reads. With three declared and the
    // second unused, the others get units 0 and 1, and undeclared textures start at 2.
    int unit = 0;
    for (const ShaderProperty& property : shader.Settings().properties)
    {
        PropertyBinding binding{.property = &property, .slot = program.Find(property.name)};
        if (property.type == ShaderPropertyType::Texture)
        {
            binding.tiling = program.Find(property.name + "_Tiling").location;
            if (binding.slot.location >= 0)
            {
                binding.unit = unit++;
            }
        }
        program.declared.push_back(binding);
    }
    program.firstFreeUnit = unit;
    program.ok = true;
    return program;
}

// The value arrives as four floats whatever the property is, and the uniform's own type decides
// how many are sent. An int or bool uniform takes x cut towards zero, so 2.9 arrives as 2. The
// program must be current.
void SetUniform(const UniformSlot& slot, const Vector4& value)
{
    switch (slot.type)
    {
    case GL_FLOAT:
        glUniform1f(slot.location, value.x);
        break;
    case GL_FLOAT_VEC2:
        glUniform2f(slot.location, value.x, value.y);
        break;
    case GL_FLOAT_VEC3:
        glUniform3f(slot.location, value.x, value.y, value.z);
        break;
    case GL_FLOAT_VEC4:
        glUniform4f(slot.location, value.x, value.y, value.z, value.w);
        break;
    case GL_INT:
    case GL_BOOL:
        glUniform1i(slot.location, static_cast<GLint>(value.x));
        break;
    default:
        break; // a type no material property maps to: left alone
    }
}

// Other sampler kinds are refused, because the textures here are bound to GL_TEXTURE_2D and such a
// sampler would not see them.
bool IsSampler(GLenum type)
{
    return type == GL_SAMPLER_2D;
}

// A mipmap filter on a texture without mipmaps makes the texture incomplete, and sampling it does
// not give its image. The mip variants are therefore chosen only when the levels exist; without
// them trilinear equals bilinear.
GLenum MinFilter(const Texture& texture)
{
    const bool mips = texture.HasMipmaps();
    switch (texture.Filter())
    {
    case TextureFilter::Point:
        return mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    case TextureFilter::Bilinear:
        return mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    case TextureFilter::Trilinear:
        return mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    }
    return GL_LINEAR;
}

GLenum WrapMode(TextureWrap wrap)
{
    switch (wrap)
    {
    case TextureWrap::Repeat:
        return GL_REPEAT;
    case TextureWrap::Clamp:
        return GL_CLAMP_TO_EDGE;
    case TextureWrap::Mirror:
        return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

// Maps pixels counted from the bottom left to clip space, with the translation in column 3. At a
// width of 540, x = 0 gives -1, x = 270 gives 270 * 2 / 540 - 1 = 0 and x = 540 gives 1. Sizes
// below 1 count as 1 to avoid dividing by zero.
Matrix4 PixelsToClip(Vector2Int size)
{
    Matrix4 m(1.0f);
    m[0][0] = 2.0f / static_cast<float>(std::max(1, size.x));
    m[1][1] = 2.0f / static_cast<float>(std::max(1, size.y));
    m[3][0] = -1.0f;
    m[3][1] = -1.0f;
    return m;
}

} // namespace

// -------------------------------------------------------------------------------------------------------------------
// [SECTION] State
// -------------------------------------------------------------------------------------------------------------------

struct GlRenderer::State
{
    GlRendererSettings settings;
    // Its value means nothing; what counts is that it is alive and which object it is, as Alive
    // and Owned test.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    const char* versionLine = "#version 330 core";
    // Keyed by Shader::Id, which is never reused within the process.
    std::unordered_map<std::uint64_t, Program> programs;

    // The frame: drawn into `drawFbo` (multisampled when samples > 1), resolved into `resolveFbo` for presenting
    // and reading back. With one sample both are the same.
    int samples = 1;
    // Size of the allocated frame, zero while there is none. BeginFrame and DrawCanvas compare
    // against it to decide whether to build a new one.
    Vector2Int frameSize{0};
    GLuint drawFbo = 0, drawColour = 0, drawDepth = 0;
    GLuint resolveFbo = 0, resolveColour = 0;
    // True while resolveFbo holds the current picture. BeginFrame, BeginView on the screen and
    // DrawCanvas reset it, but Draw does not, so drawing to the screen after a read-back has to
    // start with BeginView.
    bool resolved = false;

    GLuint white = 0, black = 0, grey = 0;

    GLuint canvasVao = 0, canvasVbo = 0, canvasEbo = 0;
    size_t canvasVboCapacity = 0, canvasEboCapacity = 0;
    // Kept between frames for their storage; DrawCanvas empties them before filling.
    std::vector<CanvasVertex> canvasVertices;
    std::vector<std::uint32_t> canvasIndices;

    // The current view.
    const RenderTarget* target = nullptr;
    RectInt viewport;
    ViewConstants view;
    // Mirrors the last glUseProgram call so that UseProgram can skip a repeated one. A call made
    // elsewhere would leave this stale and a draw would run with the wrong program.
    GLuint currentProgram = 0;

    std::vector<unsigned char> readBuffer;
};

namespace
{

// One texel that stands in for a missing texture. The filters have to be set, because GL's default
// minifying filter expects mipmaps and would leave this texture incomplete.
GLuint MakeSolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    const std::uint8_t pixel[4] = {r, g, b, a};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

void DeleteFrame(GlRenderer::State& state);

} // namespace

// Needs the GL context current, as it queries limits and creates objects straight away.
GlRenderer::GlRenderer(const GlRendererSettings& settings) : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.settings = settings;
    s.versionLine = settings.openGlEs ? "#version 300 es" : "#version 330 core";
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Keeps the request between 1 and the driver's limit: asking for 8 where 4 is the most gives
    // 4, and asking for 0 gives 1.
    s.samples = std::clamp(settings.samples, 1, std::max(1, static_cast<int>(maxSamples)));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, which must not reach the formatter as a string.
    m_driver = fmt::format("OpenGL {}, {}", version != nullptr ? version : "?", renderer != nullptr ? renderer : "?");

    s.white = MakeSolidTexture(255, 255, 255, 255);
    s.black = MakeSolidTexture(0, 0, 0, 255);
    s.grey = MakeSolidTexture(128, 128, 128, 255);

    glGenVertexArrays(1, &s.canvasVao);
    glGenBuffers(1, &s.canvasVbo);
    glGenBuffers(1, &s.canvasEbo);
    // The vertex array records the element buffer binding and, for each attribute, the array
    // buffer bound when its pointer is set. Both buffers are therefore bound before the pointers
    // below.
    glBindVertexArray(s.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.canvasVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.canvasEbo);
    const auto stride = static_cast<GLsizei>(sizeof(CanvasVertex));
    // Position has two floats here, and GL fills in z = 0 and w = 1 for the shader. Normal and
    // second uv stay disabled and read the constants set in DrawCanvas.
    glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    glVertexAttribPointer(ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(CanvasVertex, position)));
    glEnableVertexAttribArray(ATTRIBUTE_UV0);
    glVertexAttribPointer(ATTRIBUTE_UV0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(CanvasVertex, uv)));
    glEnableVertexAttribArray(ATTRIBUTE_COLOUR);
    glVertexAttribPointer(ATTRIBUTE_COLOUR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(CanvasVertex, colour)));
    glBindVertexArray(0);

    // Clockwise front faces: the world is left-handed and the projection keeps x right and y up.
    glFrontFace(GL_CW);
    Log::Info("renderer: {}", m_driver);
}

// Needs the context still current, since GL objects are deleted here. Programs that failed have id
// 0, which GL ignores.
GlRenderer::~GlRenderer()
{
    State& s = *m_state;
    for (auto& [id, program] : s.programs)
    {
        glDeleteProgram(program.id);
    }
    DeleteFrame(s);
    const GLuint textures[] = {s.white, s.black, s.grey};
    glDeleteTextures(3, textures);
    glDeleteVertexArrays(1, &s.canvasVao);
    glDeleteBuffers(1, &s.canvasVbo);
    glDeleteBuffers(1, &s.canvasEbo);
    // Resources outliving the renderer see the token gone and no longer touch GL.
    s.token.reset();
}

int GlRenderer::Samples() const
{
    return m_state->samples;
}

// Links the shader ahead of its first draw and tells whether it is usable. The result, good or
// bad, is kept under the shader's id, so UseProgram finds it there and does not link again.
bool GlRenderer::Prepare(const Shader& shader)
{
    State& s = *m_state;
    auto found = s.programs.find(shader.Id());
    if (found == s.programs.end())
    {
        found = s.programs.emplace(shader.Id(), Link(shader, s.versionLine)).first;
    }
    return found->second.ok;
}

// -------------------------------------------------------------------------------------------------------------------
// [SECTION] Frames and views
// -------------------------------------------------------------------------------------------------------------------

namespace
{

// Zeroes the names and the size after freeing, so it may be called when no frame exists. With one
// sample resolveFbo is the same object as drawFbo, and the first test keeps it from being deleted
// twice.
void DeleteFrame(GlRenderer::State& s)
{
    if (s.resolveFbo != 0 && s.resolveFbo != s.drawFbo)
    {
        glDeleteFramebuffers(1, &s.resolveFbo);
        glDeleteRenderbuffers(1, &s.resolveColour);
    }
    if (s.drawFbo != 0)
    {
        glDeleteFramebuffers(1, &s.drawFbo);
        glDeleteRenderbuffers(1, &s.drawColour);
        glDeleteRenderbuffers(1, &s.drawDepth);
    }
    s.drawFbo = s.drawColour = s.drawDepth = s.resolveFbo = s.resolveColour = 0;
    s.frameSize = {0, 0};
}

// Replaces the frame; the old picture is lost and the new content is undefined until cleared. With
// several samples it adds a single-sample buffer, because a multisampled one cannot be read by
// glReadPixels or stretched by a blit.
void MakeFrame(GlRenderer::State& s, Vector2Int size)
{
    DeleteFrame(s);
    s.frameSize = size;
    glGenFramebuffers(1, &s.drawFbo);
    glGenRenderbuffers(1, &s.drawColour);
    glGenRenderbuffers(1, &s.drawDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.drawColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s.samples > 1 ? s.samples : 0, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, s.drawDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s.samples > 1 ? s.samples : 0, GL_DEPTH24_STENCIL8, size.x,
                                     size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, s.drawFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.drawColour);
    // Depth and stencil share one buffer. The stencil part is what DrawCanvas marks its masks in.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.drawDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        Log::Error("renderer: the {} x {} frame buffer is not complete", size.x, size.y);
    }
    if (s.samples > 1)
    {
        glGenFramebuffers(1, &s.resolveFbo);
        glGenRenderbuffers(1, &s.resolveColour);
        glBindRenderbuffer(GL_RENDERBUFFER, s.resolveColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, s.resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.resolveColour);
    }
    else
    {
        s.resolveFbo = s.drawFbo;
    }
}

// Brings resolveFbo up to date, at most once per change of the picture, and has to run before
// anything reads it. The blit leaves the read and draw framebuffers changed, so callers bind their
// own afterwards.
void Resolve(GlRenderer::State& s)
{
    if (s.resolved || s.drawFbo == 0)
    {
        return;
    }
    if (s.resolveFbo != s.drawFbo)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.resolveFbo);
        // Source and destination rectangles are equal, as resolving samples requires.
        glBlitFramebuffer(0, 0, s.frameSize.x, s.frameSize.y, 0, 0, s.frameSize.x, s.frameSize.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    s.resolved = true;
}

// Allocates storage when the target's version has moved on and otherwise returns at once, binding
// nothing. The colour texture is given no pixels, so its content is undefined until it is cleared
// or drawn.
void PrepareTarget(const RenderTarget& target, GlTarget& data)
{
    if (data.version == target.Version())
    {
        return;
    }
    data.version = target.Version();
    glBindTexture(GL_TEXTURE_2D, data.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.Width(), target.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // No mipmaps are made for targets, so the minifying filter must be one that does without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, data.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, data.colour, 0);
    if (target.DepthBits() > 0)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, data.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target.Width(), target.Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, data.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        Log::Error("renderer: render target \"{}\" ({} x {}) is not complete", target.Name(), target.Width(),
                   target.Height());
    }
}

// Null means the screen frame. For a target the framebuffer is bound after PrepareTarget, which
// binds it only when it had to allocate.
GLuint BindTarget(GlRenderer::State& s, const RenderTarget* target)
{
    if (target == nullptr)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, s.drawFbo);
        return s.drawFbo;
    }
    GlTarget* data = OwnData<GlTarget>(target->Gpu(), s.token);
    PrepareTarget(*target, *data);
    glBindFramebuffer(GL_FRAMEBUFFER, data->fbo);
    return data->fbo;
}

} // namespace

void GlRenderer::BeginFrame(Vector2Int screenSize)
{
    State& s = *m_state;
    // Storage without area would not make a usable framebuffer, so a window of 0 x 0 gets a frame
    // of 1 x 1.
    screenSize = {std::max(1, screenSize.x), std::max(1, screenSize.y)};
    if (screenSize != s.frameSize)
    {
        MakeFrame(s, screenSize);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.drawFbo);
    glViewport(0, 0, screenSize.x, screenSize.y);
    // glClear obeys the scissor and the write masks. A shader without depth writes leaves the
    // depth mask off through ApplyRenderState, and the last frame's depth would then survive the
    // clear.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    // Depth clears to its default 1 (glClearDepth is not in OpenGL ES, glClearDepthf not in 3.3 core).
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    s.resolved = false;
    s.target = nullptr;
}

// Sets what the following Clear and Draw calls work with: the framebuffer, the viewport rectangle
// and a copy of the view constants. It has to come before them for each camera.
void GlRenderer::BeginView(const RenderTarget* target, const RectInt& viewport, const ViewConstants& view)
{
    State& s = *m_state;
    if (target == nullptr && s.drawFbo == 0)
    {
        // A camera drawn before the first frame (a picture at start-up): the screen frame must exist.
        MakeFrame(s, {std::max(1, viewport.x + viewport.width), std::max(1, viewport.y + viewport.height)});
    }
    BindTarget(s, target);
    s.target = target;
    s.viewport = viewport;
    s.view = view;
    if (target == nullptr)
    {
        s.resolved = false;
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

// Clears inside the current view's rectangle. The stencil is left alone, as DrawCanvas clears it
// for each mask.
void GlRenderer::Clear(bool colour, bool depth, const Colour& clearColour)
{
    State& s = *m_state;
    if (!colour && !depth)
    {
        return;
    }
    // glClear ignores the viewport, so without the scissor a camera with a small rectangle would
    // wipe the pictures beside it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.viewport.x, s.viewport.y, s.viewport.width, s.viewport.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(clearColour.r, clearColour.g, clearColour.b, clearColour.a);
    glClear((colour ? GL_COLOR_BUFFER_BIT : 0u) | (depth ? GL_DEPTH_BUFFER_BIT : 0u));
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::EndFrame()
{
    // With no vertex array bound, a later element buffer binding cannot slip into that of the last
    // mesh.
    glBindVertexArray(0);
}

// -------------------------------------------------------------------------------------------------------------------
// [SECTION] Drawing meshes
// -------------------------------------------------------------------------------------------------------------------

namespace
{

// Sends one channel to its buffer, allocating anew when the data has outgrown the storage or fills
// less than a quarter of it. With 1000 bytes allocated, 1200 or 200 bytes allocate again, while
// 300 overwrite the front and leave the rest unused.
template <typename T>
void UploadChannel(GlMesh& data, int channel, GLenum bufferKind, const std::vector<T>& values)
{
    const size_t bytes = values.size() * sizeof(T);
    glBindBuffer(bufferKind, data.buffers[static_cast<size_t>(channel)]);
    size_t& capacity = data.capacities[static_cast<size_t>(channel)];
    // Updated more than once: it is a dynamic channel (a surface dented every frame).
    const GLenum usage = data.changes[static_cast<size_t>(channel)] == ~0u ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
    if (bytes > capacity || bytes < capacity / 4)
    {
        glBufferData(bufferKind, static_cast<GLsizeiptr>(bytes), values.empty() ? nullptr : values.data(), usage);
        capacity = bytes;
    }
    else if (bytes > 0)
    {
        glBufferSubData(bufferKind, 0, static_cast<GLsizeiptr>(bytes), values.data());
    }
}

// Brings the mesh's buffers up to date; false when the mesh cannot be drawn.
bool PrepareMesh(const Mesh& mesh, GlMesh& data)
{
    // Comparing the counts comes first, so an unchanged mesh that was uploaded costs neither a
    // validity check nor a GL call.
    bool anyChange = false;
    for (int channel = 0; channel < MESH_CHANNEL_COUNT; ++channel)
    {
        anyChange = anyChange ||
                    data.changes[static_cast<size_t>(channel)] != mesh.ChangeCount(static_cast<MeshChannel>(channel));
    }
    if (!anyChange)
    {
        return data.valid;
    }
    data.valid = mesh.IsValid();
    if (!data.valid)
    {
        if (!data.reported)
        {
            Log::Error("mesh \"{}\": channels of different lengths or indices outside the vertices; not drawn",
                       mesh.Name());
            data.reported = true;
        }
        // Returns before the change counts are stored, so the mesh is checked again at the next
        // draw and appears once it has been repaired.
        return false;
    }
    data.reported = false;

    glBindVertexArray(data.vao);
    const auto channelChanged = [&](MeshChannel channel)
    { return data.changes[static_cast<size_t>(channel)] != mesh.ChangeCount(channel); };
    // Points the attribute at its channel's buffer, tightly packed, or switches it off so that the
    // shader reads the constant set in Draw. The vertex array remembers this, so it is needed only
    // when the channel changes.
    const auto attribute = [&](MeshChannel channel, GLuint location, GLint components, bool present)
    {
        data.present[static_cast<size_t>(channel)] = present;
        if (present)
        {
            glBindBuffer(GL_ARRAY_BUFFER, data.buffers[static_cast<size_t>(channel)]);
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
        }
        else
        {
            glDisableVertexAttribArray(location);
        }
    };
    if (channelChanged(MeshChannel::Positions))
    {
        // The number passed here selects the buffer and must be the channel's place in
        // MeshChannel, since `attribute` binds the buffer by the enumerator.
        UploadChannel(data, 0, GL_ARRAY_BUFFER, mesh.Vertices());
        attribute(MeshChannel::Positions, ATTRIBUTE_POSITION, 3, true);
    }
    if (channelChanged(MeshChannel::Normals))
    {
        UploadChannel(data, 1, GL_ARRAY_BUFFER, mesh.Normals());
        attribute(MeshChannel::Normals, ATTRIBUTE_NORMAL, 3, !mesh.Normals().empty());
    }
    if (channelChanged(MeshChannel::Uv0))
    {
        UploadChannel(data, 2, GL_ARRAY_BUFFER, mesh.Uvs(0));
        attribute(MeshChannel::Uv0, ATTRIBUTE_UV0, 2, !mesh.Uvs(0).empty());
    }
    if (channelChanged(MeshChannel::Uv1))
    {
        UploadChannel(data, 3, GL_ARRAY_BUFFER, mesh.Uvs(1));
        attribute(MeshChannel::Uv1, ATTRIBUTE_UV1, 2, !mesh.Uvs(1).empty());
    }
    if (channelChanged(MeshChannel::Colours))
    {
        UploadChannel(data, 4, GL_ARRAY_BUFFER, mesh.Colours());
        attribute(MeshChannel::Colours, ATTRIBUTE_COLOUR, 4, !mesh.Colours().empty());
    }
    if (channelChanged(MeshChannel::Indices))
    {
        std::vector<std::uint32_t> indices;
        data.subMeshes.clear();
        for (int subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh)
        {
            const auto& triangles = mesh.Triangles(subMesh);
            // Sub-meshes are joined into one index buffer, each noting where it starts. With 36
            // and 12 indices the entries are (0, 36) and (36, 12).
            data.subMeshes.emplace_back(indices.size(), triangles.size());
            indices.insert(indices.end(), triangles.begin(), triangles.end());
        }
        // The element buffer binding is part of the vertex array object.
        UploadChannel(data, 5, GL_ELEMENT_ARRAY_BUFFER, indices);
    }
    for (int channel = 0; channel < MESH_CHANNEL_COUNT; ++channel)
    {
        // Stored last, because channelChanged compares against the old counts and UploadChannel
        // picks its usage hint from them.
        data.changes[static_cast<size_t>(channel)] = mesh.ChangeCount(static_cast<MeshChannel>(channel));
    }
    return true;
}

// Returns the texture's GL name with pixels and sampler settings up to date. It binds to whichever
// unit is active, so the caller selects the unit first.
GLuint PrepareTexture(const Texture& texture, const std::shared_ptr<int>& token)
{
    GlTexture* data = OwnData<GlTexture>(texture.Gpu(), token);
    glBindTexture(GL_TEXTURE_2D, data->id);
    const bool sizeChanged = data->width != texture.Width() || data->height != texture.Height();
    if (!data->uploaded || sizeChanged || data->pixelVersion != texture.PixelVersion())
    {
        // Rows consist of whole 4-byte pixels, so an alignment of 4 adds no padding between them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const void* pixels = texture.GetPixels32().data();
        if (!data->uploaded || sizeChanged)
        {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels);
        }
        else
        {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels);
        }
        if (texture.HasMipmaps())
        {
            // The smaller levels are made from level 0 and would go on showing the old image if
            // they were not rebuilt after an upload.
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        if (!data->uploaded)
        {
            data->samplerVersion = texture.SamplerVersion() + 1; // forces the sampler settings below
        }
        data->uploaded = true;
        data->width = texture.Width();
        data->height = texture.Height();
        data->pixelVersion = texture.PixelVersion();
    }
    if (data->samplerVersion != texture.SamplerVersion())
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(MinFilter(texture)));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        texture.Filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(WrapMode(texture.Wrap())));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(WrapMode(texture.Wrap())));
        data->samplerVersion = texture.SamplerVersion();
    }
    return data->id;
}

// Sets blending, culling and depth for one draw without relying on what the draw before it left.
// The state stays in the context afterwards, which is why the clears switch the depth mask on
// themselves.
void ApplyRenderState(const ShaderSettings& settings)
{
    switch (settings.blend)
    {
    case BlendMode::Off:
        glDisable(GL_BLEND);
        break;
    case BlendMode::Alpha:
        // With a source alpha of 0.5 over an opaque pixel, the alpha becomes 0.5 + 1 * 0.5 = 1;
        // using the colour factors for alpha as well would give 0.25 + 0.5 = 0.75.
        glEnable(GL_BLEND);
        // Alpha accumulates as coverage, so the frame stays opaque where something opaque was drawn.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Premultiplied:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // Adds the colour scaled by its alpha, while the factors zero and one leave the alpha in
        // the frame as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
    switch (settings.cull)
    {
    case CullMode::Back:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case CullMode::Front:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case CullMode::Off:
        glDisable(GL_CULL_FACE);
        break;
    }
    if (settings.depthTest)
    {
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes too, so a surface drawn again at the same place is not rejected by
        // its own earlier depth.
        glDepthFunc(GL_LEQUAL);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
    }
    // Matters only with the depth test on: GL writes no depth while the test is disabled, whatever
    // the mask says.
    glDepthMask(settings.depthWrite ? GL_TRUE : GL_FALSE);
}

GLuint DefaultTextureId(const GlRenderer::State& s, DefaultTexture which)
{
    switch (which)
    {
    case DefaultTexture::White:
        return s.white;
    case DefaultTexture::Black:
        return s.black;
    case DefaultTexture::Grey:
        return s.grey;
    }
    return s.white;
}

// Searches by name and returns null when the material does not set the property, on which
// SetUniforms takes the shader's default. The pointer refers to the material's own list, so use it
// before the material changes.
const MaterialProperty* FindSet(const Material& material, const std::string& name)
{
    for (const MaterialProperty& property : material.Properties())
    {
        if (property.name == name)
        {
            return &property;
        }
    }
    return nullptr;
}

// Sets the frame's built-in uniforms and the material's properties on the bound program. `overrideMainTexture`
// (the canvas batch's texture) replaces "_MainTex" when given.
void SetUniforms(GlRenderer::State& s, const Program& program, const Material& material, const Matrix4& objectToWorld,
                 const ViewConstants& view, const Texture* overrideMainTexture, bool hasOverride)
{
    // The program must be current already, as glUniform calls act on the bound one. Testing each
    // location spares the work for uniforms the shader does not read, above all the matrix inverse
    // below.
    if (program.objectToWorld >= 0)
    {
        glUniformMatrix4fv(program.objectToWorld, 1, GL_FALSE, &objectToWorld[0][0]);
    }
    if (program.worldToView >= 0)
    {
        glUniformMatrix4fv(program.worldToView, 1, GL_FALSE, &view.worldToView[0][0]);
    }
    if (program.worldToClip >= 0)
    {
        glUniformMatrix4fv(program.worldToClip, 1, GL_FALSE, &view.worldToClip[0][0]);
    }
    if (program.normalToWorld >= 0)
    {
        // The inverse transpose keeps normals perpendicular to a surface under uneven scale: for a
        // scale of (2, 1, 1) it scales x by 0.5. Lengths change with it, so the result is not a
        // unit vector in general.
        const glm::mat3 normalToWorld = glm::transpose(glm::inverse(glm::mat3(objectToWorld)));
        glUniformMatrix3fv(program.normalToWorld, 1, GL_FALSE, &normalToWorld[0][0]);
    }
    if (program.cameraPosition >= 0)
    {
        glUniform3fv(program.cameraPosition, 1, &view.cameraPosition[0]);
    }
    if (program.time >= 0)
    {
        glUniform1f(program.time, view.time);
    }
    const FrameLighting& lighting = view.lighting;
    if (program.lightCount >= 0)
    {
        glUniform1i(program.lightCount, lighting.lightCount);
    }
    if (program.lightDirections >= 0 && lighting.lightCount > 0)
    {
        // Reads lightCount vectors from the address of the first float, so they must lie one after
        // another and the count must not exceed the array.
        glUniform3fv(program.lightDirections, lighting.lightCount, &lighting.directions[0][0]);
    }
    if (program.lightColours >= 0 && lighting.lightCount > 0)
    {
        glUniform3fv(program.lightColours, lighting.lightCount, &lighting.colours[0][0]);
    }
    if (program.ambientSky >= 0)
    {
        glUniform3fv(program.ambientSky, 1, &lighting.ambientSky[0]);
    }
    if (program.ambientGround >= 0)
    {
        glUniform3fv(program.ambientGround, 1, &lighting.ambientGround[0]);
    }

    // The unit is selected before PrepareTexture runs, because that binds and perhaps uploads on
    // the active unit; the other way round it would replace the texture bound for the previous
    // property. The sampler uniform is given the unit's number, not the texture's name.
    const auto bindTexture = [&](int unit, GLint location, const Texture* texture, DefaultTexture fallback)
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D,
                      texture != nullptr ? PrepareTexture(*texture, s.token) : DefaultTextureId(s, fallback));
        glUniform1i(location, unit);
    };

    // Declared properties: the material's value or the shader's default.
    for (const PropertyBinding& binding : program.declared)
    {
        const ShaderProperty& declared = *binding.property;
        const MaterialProperty* set = FindSet(material, declared.name);
        if (declared.type == ShaderPropertyType::Texture)
        {
            if (binding.unit >= 0 && IsSampler(binding.slot.type))
            {
                const Texture* texture = set != nullptr ? set->texture.get() : nullptr;
                // A canvas batch replaces the main texture even when it has none: the null then
                // leads to the shader's declared default, not to the material's own texture.
                if (hasOverride && declared.name == Material::MAIN_TEXTURE)
                {
                    texture = overrideMainTexture;
                }
                bindTexture(binding.unit, binding.slot.location, texture, declared.defaultTexture);
            }
            if (binding.tiling >= 0)
            {
                const Vector4 tiling = set != nullptr ? set->tiling : Vector4(1.0f, 1.0f, 0.0f, 0.0f);
                glUniform4f(binding.tiling, tiling.x, tiling.y, tiling.z, tiling.w);
            }
        }
        else if (binding.slot.location >= 0)
        {
            SetUniform(binding.slot, set != nullptr ? set->value : declared.defaultValue);
        }
    }
    // Properties the shader does not declare but reads as uniforms of the same name.
    int unit = program.firstFreeUnit;
    // Properties handled by the loop above are skipped. The rest need a uniform of their name, and
    // a texture takes the next free unit; with no declared default to consult, a missing one
    // becomes white.
    for (const MaterialProperty& property : material.Properties())
    {
        if (material.GetShader()->FindProperty(property.name) != nullptr)
        {
            continue;
        }
        const UniformSlot slot = program.Find(property.name);
        if (slot.location < 0)
        {
            continue;
        }
        if (property.type == ShaderPropertyType::Texture)
        {
            if (IsSampler(slot.type))
            {
                bindTexture(unit++, slot.location, property.texture.get(), DefaultTexture::White);
            }
            if (const UniformSlot tiling = program.Find(property.name + "_Tiling"); tiling.location >= 0)
            {
                glUniform4f(tiling.location, property.tiling.x, property.tiling.y, property.tiling.z,
                            property.tiling.w);
            }
        }
        else
        {
            SetUniform(slot, property.value);
        }
    }
    // Later code that binds a texture without choosing a unit, such as PrepareTarget, then works
    // on a known one.
    glActiveTexture(GL_TEXTURE0);
}

// Finds the program by shader id, linking it at first use, and makes it current; null means the
// shader is unusable. The pointer stays good when other shaders are added, since unordered_map
// does not move its elements.
const Program* UseProgram(GlRenderer::State& s, const std::shared_ptr<const Shader>& shader)
{
    auto found = s.programs.find(shader->Id());
    if (found == s.programs.end())
    {
        found = s.programs.emplace(shader->Id(), Link(*shader, s.versionLine)).first;
    }
    const Program& program = found->second;
    if (!program.ok)
    {
        return nullptr;
    }
    if (s.currentProgram != program.id)
    {
        glUseProgram(program.id);
        s.currentProgram = program.id;
    }
    return &program;
}

} // namespace

// Draws one sub-mesh into the view set by BeginView. The mesh and program are checked before
// blending, culling and depth are touched, so an item that cannot be drawn is passed over quietly,
// apart from the errors logged once.
void GlRenderer::Draw(const DrawItem& item)
{
    State& s = *m_state;
    if (item.mesh == nullptr || item.material == nullptr)
    {
        return;
    }
    const Mesh& mesh = *item.mesh;
    GlMesh* data = OwnData<GlMesh>(mesh.Gpu(), s.token);
    // PrepareMesh has to come first in this test, as it fills the list the sub-mesh index is
    // checked against. The test for a negative index must come before the cast, which would turn
    // it into a huge number.
    if (!PrepareMesh(mesh, *data) || item.subMesh < 0 || static_cast<size_t>(item.subMesh) >= data->subMeshes.size())
    {
        return;
    }
    const auto [offset, count] = data->subMeshes[static_cast<size_t>(item.subMesh)];
    if (count == 0)
    {
        return;
    }
    const Material& material = *item.material;
    const Program* program = UseProgram(s, material.GetShader());
    if (program == nullptr)
    {
        return;
    }
    ApplyRenderState(material.GetShader()->Settings());
    SetUniforms(s, *program, material, item.objectToWorld, s.view, nullptr, false);

    // For an unchanged mesh PrepareMesh binds nothing, so the vertex array is bound here in either
    // case.
    glBindVertexArray(data->vao);
    // Attributes a mesh lacks read these constants (generic attribute values are context state, set every draw).
    if (!data->present[static_cast<size_t>(MeshChannel::Normals)])
    {
        glVertexAttrib4f(ATTRIBUTE_NORMAL, 0.0f, 1.0f, 0.0f, 0.0f);
    }
    if (!data->present[static_cast<size_t>(MeshChannel::Uv0)])
    {
        glVertexAttrib4f(ATTRIBUTE_UV0, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (!data->present[static_cast<size_t>(MeshChannel::Uv1)])
    {
        glVertexAttrib4f(ATTRIBUTE_UV1, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (!data->present[static_cast<size_t>(MeshChannel::Colours)])
    {
        // White leaves the result unchanged in a shader that multiplies by the vertex colour; the
        // 0 default of a missing channel would turn it black.
        glVertexAttrib4f(ATTRIBUTE_COLOUR, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    // With an index buffer bound, the last argument is an offset in bytes and not an address: a
    // sub-mesh starting at index 36 passes 36 * 4 = 144.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(offset * sizeof(std::uint32_t)));
}

// -------------------------------------------------------------------------------------------------------------------
// [SECTION] The canvas pass
// -------------------------------------------------------------------------------------------------------------------

void GlRenderer::DrawCanvas(const CanvasDrawList& list)
{
    // Works in two stages: the geometry of all batches is merged and uploaded once, then each
    // batch is drawn by its range. It binds the screen frame itself, whatever view came before.
    State& s = *m_state;
    if (list.IsEmpty())
    {
        return;
    }
    const Vector2Int size = list.ScreenSize();
    // A list of another size gets a new frame, and what the cameras drew is gone with the old one.
    // To lie over their picture the list must have the size given to BeginFrame.
    if (s.drawFbo == 0 || size != s.frameSize)
    {
        MakeFrame(s, size);
    }

    // Every batch's triangles and mask go into one vertex and one index buffer; each batch remembers its ranges.
    struct Range
    {
        size_t first = 0, count = 0, maskFirst = 0, maskCount = 0;
    };
    std::vector<Range> ranges;
    s.canvasVertices.clear();
    s.canvasIndices.clear();
    // Appends one piece of geometry and shifts its indices by the vertices already there: after 10
    // vertices, local indices 0, 1, 2 become 10, 11, 12. Unindexed input is given indices in
    // sequence, so one kind of draw call serves both. Returns the first index and the count.
    const auto append = [&](const std::vector<CanvasVertex>& vertices, const std::vector<std::uint32_t>& indices)
    {
        const auto base = static_cast<std::uint32_t>(s.canvasVertices.size());
        const size_t first = s.canvasIndices.size();
        s.canvasVertices.insert(s.canvasVertices.end(), vertices.begin(), vertices.end());
        if (indices.empty())
        {
            // Vertices left over at the end that do not fill a triangle are dropped: 7 vertices
            // give 6 indices.
            for (size_t i = 0; i + 2 < vertices.size(); i += 3)
            {
                for (size_t k = 0; k < 3; ++k)
                {
                    s.canvasIndices.push_back(base + static_cast<std::uint32_t>(i + k));
                }
            }
        }
        else
        {
            for (const std::uint32_t index : indices)
            {
                // An index outside the batch's vertices would read another batch's: drop it to the first vertex.
                s.canvasIndices.push_back(base + (index < vertices.size() ? index : 0u));
            }
        }
        return std::pair{first, s.canvasIndices.size() - first};
    };
    for (const CanvasBatch& batch : list.Batches())
    {
        Range range;
        std::tie(range.first, range.count) = append(batch.vertices, batch.indices);
        std::tie(range.maskFirst, range.maskCount) = append(batch.maskVertices, batch.maskIndices);
        // Pushed for empty batches as well, so that a range and its batch share the same position
        // in the drawing loop.
        ranges.push_back(range);
    }

    // Bound before the uploads, because the element buffer calls below act on the buffer recorded
    // in this vertex array.
    glBindVertexArray(s.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.canvasVbo);
    const size_t vertexBytes = s.canvasVertices.size() * sizeof(CanvasVertex);
    // Growth at least doubles the storage: with 1000 bytes held and 1200 needed, 2000 are
    // allocated. A smaller canvas keeps what is there.
    if (vertexBytes > s.canvasVboCapacity)
    {
        s.canvasVboCapacity = std::max(vertexBytes, s.canvasVboCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.canvasVboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), s.canvasVertices.data());
    const size_t indexBytes = s.canvasIndices.size() * sizeof(std::uint32_t);
    if (indexBytes > s.canvasEboCapacity)
    {
        s.canvasEboCapacity = std::max(indexBytes, s.canvasEboCapacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.canvasEboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), s.canvasIndices.data());
    // The canvas vertex array has no normal or second uv, so a material that reads them gets these
    // constants instead of values left by the last mesh.
    glVertexAttrib4f(ATTRIBUTE_NORMAL, 0.0f, 0.0f, -1.0f, 0.0f);
    glVertexAttrib4f(ATTRIBUTE_UV1, 0.0f, 0.0f, 0.0f, 1.0f);

    glBindFramebuffer(GL_FRAMEBUFFER, s.drawFbo);
    s.resolved = false;
    glViewport(0, 0, size.x, size.y);
    ViewConstants canvasView;
    // Vertices are already in pixels and the object matrix is the identity, so this matrix alone
    // places them on the screen.
    canvasView.worldToClip = PixelsToClip(size);
    canvasView.viewToClip = canvasView.worldToClip;
    static const Material uiMaterial("UI", "Canvas");

    const auto drawRange = [](size_t first, size_t count)
    {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
    };
    const auto batches = list.Batches();
    for (size_t i = 0; i < batches.size(); ++i)
    {
        const CanvasBatch& batch = batches[i];
        const Range& range = ranges[i];
        if (range.count == 0)
        {
            continue;
        }
        const Material& material = batch.material ? *batch.material : uiMaterial;
        const Program* program = UseProgram(s, material.GetShader());
        if (program == nullptr)
        {
            continue;
        }
        // Canvas batches blend over each other in list order whatever their shader says about depth or culling.
        ShaderSettings state = material.GetShader()->Settings();
        // These changes go to a copy, so the same shader keeps its own settings when it draws
        // meshes.
        state.depthTest = false;
        state.depthWrite = false;
        state.cull = CullMode::Off;
        // An opaque shader is blended by alpha here; the premultiplied and additive modes are
        // kept.
        if (state.blend == BlendMode::Off)
        {
            state.blend = BlendMode::Alpha;
        }
        if (batch.scissor)
        {
            glEnable(GL_SCISSOR_TEST);
            // GL rejects a negative size and would keep the previous scissor rectangle; with 0 the
            // batch is hidden instead.
            glScissor(batch.scissor->x, batch.scissor->y, std::max(0, batch.scissor->width),
                      std::max(0, batch.scissor->height));
        }
        if (range.maskCount > 0)
        {
            // Mark the mask's pixels in the stencil buffer without drawing colour, then draw only where marked.
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xff);
            glClearStencil(0);
            // Clearing for each masked batch removes the marks of the one before. The clear obeys
            // the scissor, which is enough, because the batch is confined to the same rectangle.
            glClear(GL_STENCIL_BUFFER_BIT);
            glStencilFunc(GL_ALWAYS, 1, 0xff);
            // Mask fragments write the reference value 1, so overlapping mask triangles still
            // leave 1.
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            ApplyRenderState(state);
            // The mask runs through the batch's own program and texture with colour writes off, so
            // a fragment that the shader discards leaves no mark.
            SetUniforms(s, *program, material, Matrix4(1.0f), canvasView, batch.texture.get(), true);
            drawRange(range.maskFirst, range.maskCount);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // From here the stencil is compared and no longer written, so the batch's own
            // triangles cannot alter the mask. Colour writes have to be back on before this draw.
            glStencilFunc(GL_EQUAL, 1, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        }
        ApplyRenderState(state);
        SetUniforms(s, *program, material, Matrix4(1.0f), canvasView, batch.texture.get(), true);
        drawRange(range.first, range.count);
        if (range.maskCount > 0)
        {
            // Left on, the test would limit the next unmasked batch to this batch's mask.
            glDisable(GL_STENCIL_TEST);
        }
        if (batch.scissor)
        {
            // Left on, the scissor would cut the next batch and also the blit in Resolve.
            glDisable(GL_SCISSOR_TEST);
        }
    }
    glBindVertexArray(0);
}

// -------------------------------------------------------------------------------------------------------------------
// [SECTION] Read-back and presenting
// -------------------------------------------------------------------------------------------------------------------

void GlRenderer::ReadPixels(const RenderTarget* target, const RectInt& source, Texture& into, Vector2Int at)
{
    // Copies a rectangle of the picture into the texture at a given place, both counted from the
    // bottom left. What falls outside the picture or the texture is dropped, and the texture's
    // pixels there stay as they were.
    State& s = *m_state;
    Vector2Int size = s.frameSize;
    if (target == nullptr)
    {
        if (s.drawFbo == 0)
        {
            return; // nothing was ever drawn
        }
        // Reading needs the single-sample picture, so the samples are resolved first; if nothing
        // was drawn since the last time this costs nothing.
        Resolve(s);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.resolveFbo);
    }
    else
    {
        size = target->Size();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, BindTarget(s, target));
    }
    // The part of the source inside the picture, then the part of that which lands inside the texture.
    RectInt readable = source.ClippedTo({0, 0, size.x, size.y});
    // Clipping the source at its low side moves the landing place by the same amount. A source at
    // x = -10 with width 50 and at.x = 0 leaves 40 readable pixels, which land at x = 10.
    const Vector2Int offset = at + (readable.Min() - source.Min());
    const RectInt landing =
        RectInt{offset.x, offset.y, readable.width, readable.height}.ClippedTo({0, 0, into.Width(), into.Height()});
    // The second clip is carried back to the source. If the texture in that example is 32 wide,
    // columns 10 to 31 remain, so the width to read becomes 22.
    readable = {readable.x + (landing.x - offset.x), readable.y + (landing.y - offset.y), landing.width,
                landing.height};
    if (readable.IsEmpty())
    {
        return;
    }
    s.readBuffer.resize(static_cast<size_t>(readable.width) * static_cast<size_t>(readable.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(readable.x, readable.y, readable.width, readable.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 s.readBuffer.data());
    auto pixels = into.EditPixels32();
    for (int y = 0; y < readable.height; ++y)
    {
        // Copied row by row, because a row of the texture can be longer than the piece read. Rows
        // keep GL's order, bottom first, so nothing is flipped.
        std::memcpy(&pixels[static_cast<size_t>(landing.x) +
                            static_cast<size_t>(into.Width()) * static_cast<size_t>(landing.y + y)],
                    &s.readBuffer[static_cast<size_t>(y) * static_cast<size_t>(readable.width) * 4],
                    static_cast<size_t>(readable.width) * 4);
    }
    // The screen frame is bound again for reading and drawing. After a read in the middle of a
    // render target's view, BeginView is needed before drawing into that target again.
    glBindFramebuffer(GL_FRAMEBUFFER, s.drawFbo);
}

void GlRenderer::Present(Vector2Int drawableSize)
{
    // Copies the finished frame to framebuffer 0, the window's own, stretching it when the sizes
    // differ. Swapping the buffers is left to the caller.
    State& s = *m_state;
    if (s.drawFbo == 0)
    {
        return;
    }
    Resolve(s);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit obeys the scissor test, so it must be off for the whole window to be filled.
    glDisable(GL_SCISSOR_TEST);
    // At equal sizes nearest copies the pixels exactly; linear filtering smooths the picture when
    // the drawable's size is not that of the frame.
    glBlitFramebuffer(0, 0, s.frameSize.x, s.frameSize.y, 0, 0, drawableSize.x, drawableSize.y, GL_COLOR_BUFFER_BIT,
                      drawableSize == s.frameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, s.drawFbo);
}

} // namespace Engine
