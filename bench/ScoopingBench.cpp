// ScoopingBench: the scooping on the game's own settings and a 512 × 512 two-colour level, each result beside a
// memcpy of the same bytes timed in the same run.
//   ScoopFrame/<ball size>: one whole frame of the scene while scooping at the scoop's top speed (10 units per
//     second) in ball phase: the ball's step with its samples and dents, the depth map, the painter's swept
//     columns inside the patches, the UV remapping of the ball and curl meshes. The ball is held at the given size
//     (growth set to 0 once there) so that every frame does the same work. The memcpy moves what the frame hands
//     to the renderer: the surface's positions and normals, both meshes' UVs and the ball texture.
//   FirstPaint: the full paint of a fresh sphere from the strip head (512 × 256 pixels into both textures); the
//     memcpy moves both textures' bytes. The path runs along the tub's x axis, so each column of the ball reads a
//     line straight down a column of the surface picture: SlantedFirstPaint is the same paint after a path turned
//     30 degrees, where each reads a slanted line through the picture, as most of a player's drags do.
//   Census: the colour census of a painted ball against a four-colour palette; the memcpy moves the flavour
//     texture's bytes.
// Counters: us_per_op (mean), memcpy_us (the best of many memcpys of `bytes`), ratio (us_per_op / memcpy_us).
#include "content/Scooping/PatchMasks.h"
#include "content/Scooping/ScoopRig.h"

#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/SaveDataManager.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Scene/Scene.h"
#include "Game/Levels/LevelManager.h"
#include "Game/SaveData/ProjectSaveDataInterface.h"
#include "Game/Scooping/DepthMap.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using namespace Engine;
using Clock = std::chrono::steady_clock;

const Colour STRAWBERRY{0.96f, 0.42f, 0.56f, 1.0f};
const Colour MINT{0.55f, 0.92f, 0.75f, 1.0f};

std::shared_ptr<Texture> Regions(int size)
{
    auto texture = std::make_shared<Texture>(TextureSettings{.width = size, .height = size});
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // Stripes across u and a band across v: a strip sweeping the tub crosses several regions.
            const bool band = (x / (size / 4)) % 2 == 0;
            texture->SetPixel(x, y, (band != (y > size / 2)) ? STRAWBERRY : MINT);
        }
    }
    return texture;
}

// The real scene: save data, the level manager with one level, the surface and the scoop rig.
class ScoopingScene
{
public:
    // `slantDegrees`: the path below turned by this much about the tub's centre, and shrunk by a fifth to stay on
    // the tub (so run at 8 units per second).
    explicit ScoopingScene(float slantDegrees = 0.0f) : m_slant(slantDegrees * Maths::DEG_TO_RAD)
    {
        Log::SetEchoToStandardError(false);
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        m_store = PlayerPreferences::InMemory();
        m_saveData = std::make_unique<VLCore::SaveDataManager>(*m_store);
        m_saveData->Initialise(&m_interface);
        VLCore::Cantrel::InitialiseCoreCantrel(m_saveData.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        auto level = std::make_shared<Level>();
        level->iceCreamSurfaceImage = Regions(512);
        level->iceCreamFlavoursImage = Regions(512);
        level->iceCreamSubSurfaceImage = Regions(512);
        level->availableColours = {STRAWBERRY, MINT};
        level->balls.resize(1);
        m_scene.CreateObject("LevelManager").AddComponent<LevelManager>();
        LevelManager::Instance()->SetLevels({level}, 0);
        SceneObject& tub = m_scene.CreateObject("Tub");
        m_node = &m_scene.CreateObject("MovementNode");
        std::vector<std::shared_ptr<Texture>> masks;
        for (int i = 0; i < Content::Scooping::PATCH_MASK_COUNT; ++i)
        {
            masks.push_back(Content::Scooping::MakePatchMask(i));
        }
        m_rig = Content::Scooping::BuildScoopRig(tub, *m_node, std::move(masks), m_settings);
        m_rig.surface->CreateNewSurface();
        m_rig.painter->NewLevel();
        m_node->GetTransform().SetPosition(Path(0.0f));
        m_scene.StepFrame();
    }
    ~ScoopingScene()
    {
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        VLCore::Cantrel::Shutdown();
    }
    ScoopingScene(const ScoopingScene&) = delete;
    ScoopingScene& operator=(const ScoopingScene&) = delete;

    // Back and forth across the inner part of the tub, rows 1.2 units apart: always fresh ice cream for a while.
    Vector3 Path(float distance) const
    {
        const float rowLength = 11.0f;
        const int row = static_cast<int>(distance / rowLength) % 8;
        const float along = std::fmod(distance, rowLength);
        const float x = (row % 2 == 0) ? -5.5f + along : 5.5f - along;
        const float z = -4.5f + 1.2f * static_cast<float>(row);
        if (m_slant == 0.0f)
        {
            return {x, 0.0f, z};
        }
        const float c = std::cos(m_slant) * 0.8f, s = std::sin(m_slant) * 0.8f;
        return {c * x - s * z, 0.0f, s * x + c * z};
    }

    // One frame `step` further along the path.
    void Frame(float step)
    {
        m_distance += step;
        const Vector3 from = m_node->GetTransform().Position();
        const Vector3 to = Path(m_distance);
        const Vector3 way = to - from;
        const float heading = std::atan2(way.x, way.z) * Maths::RAD_TO_DEG;
        m_node->GetTransform().SetPositionAndRotation(to, Maths::Euler(0.0f, heading, 0.0f));
        m_rig.ball->SetIsScooping(true);
        m_scene.StepFrame();
    }

    // Scoops until the ball has reached `size` in ball phase, then holds it there.
    void GrowTo(float size)
    {
        while (m_rig.ball->Size() < size || !m_rig.ball->InBallPhase())
        {
            Frame(STEP);
        }
        m_rig.ball->m_ballGrowthRate = 0.0f;
    }

    Scene m_scene;
    std::unique_ptr<PlayerPreferences> m_store;
    ProjectSaveDataInterface m_interface;
    std::unique_ptr<VLCore::SaveDataManager> m_saveData;
    Content::Scooping::ScoopingSettings m_settings;
    SceneObject* m_node = nullptr;
    Content::Scooping::ScoopRig m_rig;
    float m_distance = 0.0f;
    float m_slant = 0.0f; // radians

    // 10 units per second (the scoop's top speed) at 60 frames per second.
    static constexpr float STEP = 10.0f / 60.0f;
};

// The best time of many memcpys of `bytes` between two warm buffers, in microseconds.
double MemcpyMicroseconds(size_t bytes)
{
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    double best = 1e30;
    for (int round = 0; round < 200; ++round)
    {
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        from[static_cast<size_t>(round) % bytes] ^= 1;
    }
    return best;
}

void Report(benchmark::State& state, double totalMicroseconds, size_t bytes)
{
    const double perOp = totalMicroseconds / static_cast<double>(state.iterations());
    const double memcpy = MemcpyMicroseconds(bytes);
    state.counters["us_per_op"] = perOp;
    state.counters["memcpy_us"] = memcpy;
    state.counters["ratio"] = perOp / memcpy;
    state.counters["bytes"] = static_cast<double>(bytes);
}

void ScoopFrame(benchmark::State& state)
{
    ScoopingScene scene;
    scene.GrowTo(static_cast<float>(state.range(0)) / 10.0f);
    const Mesh& surface = *scene.m_rig.surface->CurrentMesh();
    const size_t bytes =
        surface.Vertices().size() * sizeof(Vector3) * 2 +
        (scene.m_rig.ball->BallMesh()->Uvs(0).size() + scene.m_rig.ball->CurlMesh()->Uvs(0).size()) * sizeof(Vector2) +
        static_cast<size_t>(IceCreamBallTexture::TEXTURE_PIXELS) * sizeof(Colour32);
    double total = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        // A fresh depth map every lap of the path, so the ball always scoops (outside the timing).
        if (++frames % 300 == 0)
        {
            state.PauseTiming();
            DepthMap::Instance()->Reset();
            state.ResumeTiming();
        }
        const auto start = Clock::now();
        scene.Frame(ScoopingScene::STEP);
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    Report(state, total, bytes);
    state.counters["strip_pairs"] = scene.m_rig.ball->StripLength();
    state.counters["ball_size"] = scene.m_rig.ball->Size();
}

void PaintWhole(benchmark::State& state, float slantDegrees)
{
    ScoopingScene scene(slantDegrees);
    scene.GrowTo(2.5f);
    IceCreamBallTexture& painter = *scene.m_rig.painter;
    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        painter.WriteLines(0, IceCreamBallTexture::TEXTURE_X_DIM, true);
        benchmark::ClobberMemory();
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    Report(state, total, 2 * static_cast<size_t>(IceCreamBallTexture::TEXTURE_PIXELS) * sizeof(Colour32));
}

void FirstPaint(benchmark::State& state)
{
    PaintWhole(state, 0.0f);
}

void SlantedFirstPaint(benchmark::State& state)
{
    PaintWhole(state, 30.0f);
}

void Census(benchmark::State& state)
{
    ScoopingScene scene;
    scene.GrowTo(2.5f);
    for (int i = 0; i < 120; ++i)
    {
        scene.Frame(ScoopingScene::STEP); // patches of other colours on the first paint
    }
    std::vector<IceCreamBallTexture::ColourPercentage> palette;
    for (const Colour& colour : {STRAWBERRY, MINT, Colour(0.4f, 0.25f, 0.15f, 1.0f), Colour(1.0f, 0.95f, 0.8f, 1.0f)})
    {
        palette.emplace_back(colour);
    }
    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        scene.m_rig.painter->CountUpColours(palette);
        benchmark::DoNotOptimize(palette.data());
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    Report(state, total, static_cast<size_t>(IceCreamBallTexture::TEXTURE_PIXELS) * sizeof(Colour32));
    state.counters["strawberry"] = palette[0].percentage;
    state.counters["mint"] = palette[1].percentage;
}

} // namespace

// Ball sizes in tenths: 1.7 (when the ball first shows), 2.5 (a typical placed ball), 4.0 (a whole-tub drag).
BENCHMARK(ScoopFrame)->Arg(17)->Arg(25)->Arg(40)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FirstPaint)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SlantedFirstPaint)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Census)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
