// The ball that forms in front of the scoop. It rides on the scoop's movement node; while the scoop is down over
// ice cream that is not dug yet it samples the surface along its path (the strip: pairs of UVs, one on each side of
// the ball), presses a dent into the surface behind itself, has the depth map mark the dug cells, and grows. It
// shows the strip first as a rolling curl and, after 1.6 ball sizes of travel, as a ball (announcing BallIsReady),
// keeping the UVs of both meshes pointed into the level's surface texture along the strip.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"

#include <memory>
#include <vector>

namespace Engine
{
class Material;
class Mesh;
class SceneObject;
} // namespace Engine

class Surface;

class IceCreamBall : public Engine::Component
{
public:
    // In ball phase the strip keeps this many turns' worth of pairs (times the samples per turn).
    static constexpr float STRIP_EXCESS = 1.5f;
    // 1.6 ball sizes of travel turn the curl into a ball.
    static constexpr float CURL_TO_BALL_TRANSITION_DISTANCE = 1.6f;
    // The first three samples do not dent the surface: the ball has not cut in yet.
    static constexpr int NUM_SAMPLES_BEFORE_FIRST_INDENTATION = 3;
    // Dents trail the ball by two samples while it is a young curl, by one afterwards.
    static constexpr int CURL_INDENTATION_DELAY = 2;
    static constexpr int NORMAL_INDENTATION_DELAY = 1;
    static constexpr int CURL_PHASE_DURATION = 6;
    static constexpr const char* CURL_CUT_OFF_PROPERTY = "_UVCutOff";

    // The two ends of the strip's cross line at one place along it: v = 0 is side B (the positive side), v = 1
    // side A. Every strip lookup is a point on such a line.
    struct StripCrossing
    {
        Engine::Vector2 sideB{0.0f};
        Engine::Vector2 sideA{0.0f};
        Engine::Vector2 At(float v) const { return sideB + (sideA - sideB) * v; }
    };

    // Editor data (defaults as constructed).
    // Half the width of the strip, in ball sizes.
    float m_rayCastersRadius = 0.0f;
    // World units of horizontal travel between two samples. Nothing is sampled while it is not above 0.
    float m_distanceBetweenUVSamples = 0.0f;
    // Samples per unit of ball size that wrap once around the ball.
    float m_lengthOfStripTexuredOnBall = 10.0f;
    float m_ballStartSize = 1.0f;
    // Size gained per unit of distance scooped. Below 1 / 1.6 = 0.625 the ball phase is reachable.
    float m_ballGrowthRate = 1.0f;
    Engine::Ref<Surface> m_iceCreamSurface;       // none: the Surface singleton
    Engine::Ref<Engine::SceneObject> m_ball;      // the ball mesh
    Engine::Ref<Engine::SceneObject> m_pixelBall; // the painted ball's parent, shown in ball phase
    Engine::Ref<Engine::SceneObject> m_curl;      // the curl mesh
    std::shared_ptr<Engine::Material> m_curlMaterial;

    // Set and cleared by the scoop controller.
    bool IsScooping() const { return m_isScooping; }
    void SetIsScooping(bool scooping) { m_isScooping = scooping; }

    void OnStart() override;
    void OnFrame() override;

    // Back to the start for a new level: pose, the curl's texture, a clear depth map, a fresh ball.
    void ResetForNewLevel();
    // A fresh ball where the scoop stands now.
    void ResetForNextScoop();
    float Size() const { return m_ballSize; }
    // The depth-map cell under `position` is not dug (positions off the map count as over ice cream).
    bool OverIceCream(const Engine::Vector3& position) const;
    Engine::Vector2 UVUnderPoint_NonRaycast(const Engine::Vector3& point) const;
    float ProgressBetweenSamples() const;

    // Strip lookups. u (uv.x) runs along the strip, v (uv.y) across it from side B (0) to side A (1).
    // The newest turn of the strip (u 0..1 covers the newest a pairs), or the whole strip when it is shorter.
    Engine::Vector2 UVFromHeadOfStrip(Engine::Vector2 uv, float uOffset) const;
    // u = 1 is the oldest pair; u = 0 lies 1.5 turns nearer the head.
    Engine::Vector2 UVFromTailOfStrip(Engine::Vector2 uv) const;
    // u 0..1 covers the strip from the newest pair to the oldest.
    Engine::Vector2 UVFromWholeStrip(Engine::Vector2 uv, float uOffset) const;
    // uv.x is a fractional pair index from the newest pair; the pairs either side are blended and the blend runs
    // across the strip by uv.y. Indices are held inside the strip; the last pair is its own successor.
    Engine::Vector2 LerpedUVCoord(Engine::Vector2 uv) const;
    // The cross line that UVFromHeadOfStrip((u, v), uOffset) reads for every v: the painter looks it up once per
    // texture column.
    StripCrossing HeadOfStripCrossing(float u, float uOffset) const;

    // Copies the authored UVs of both meshes and writes the curl's into its second UV channel, which the curl
    // material cuts against "_UVCutOff". Each mesh becomes this ball's own copy, as its UVs change every frame.
    void GetOriginalUVs();

    // State, for the painter, the game manager and tests.
    int StripLength() const { return m_lengthOfStrip; }
    // Strip entry `index`, newest first: 2k is pair k's side B, 2k + 1 its side A (k = 0 the newest pair).
    Engine::Vector2 StripEntry(int index) const;
    int StripEntryCount() const { return static_cast<int>(m_stripUVCoords.size()); }
    const std::vector<Engine::Vector2>& IndentationQueue() const { return m_indentationQueue; }
    float DistanceTravelled() const { return m_distanceTravelled; }
    float DistanceSinceLastSample() const { return m_distanceSinceLastSample; }
    float DistanceBetweenUVSamples() const { return m_distanceBetweenUVSamples; }
    bool BallIsReady() const { return m_ballIsReady; }
    bool InBallPhase() const;
    float CurlRotation() const { return m_curlRotation; }
    // a: samples that make one turn of the ball.
    float SamplesPerTurn() const { return m_ballSize * m_lengthOfStripTexuredOnBall; }
    const std::shared_ptr<Engine::Mesh>& BallMesh() const { return m_ballMesh; }
    const std::shared_ptr<Engine::Mesh>& CurlMesh() const { return m_curlMesh; }

private:
    Surface& IceCreamSurface() const;
    void RecordUVCoords(const Engine::Vector3& point, float heading);
    void AddToIndentationQueue(Engine::Vector2 uv, int delay);
    void RotateBallBetweenTextureUpdates();
    void RotateCurl();
    void ShowPhase();
    void ApplyUVsToBall();
    void ApplyUVsToCurl();
    int PairCount() const { return static_cast<int>(m_stripUVCoords.size() / 2); }
    StripCrossing CrossingAt(float u) const;
    StripCrossing WholeStripCrossing(float u, float uOffset) const;
    StripCrossing TailOfStripCrossing(float u) const;

    bool m_isScooping = false;
    // The strip, kept oldest pair first so that a new pair is appended rather than inserted at the front:
    // storage entries 2p (side B) and 2p + 1 (side A) are pair p counted from the oldest. StripEntry reads it
    // newest first.
    std::vector<Engine::Vector2> m_stripUVCoords;
    int m_lengthOfStrip = 0;
    std::vector<Engine::Vector2> m_originalBallMeshUVs;
    std::vector<Engine::Vector2> m_originalCurlMeshUVs;
    std::vector<Engine::Vector2> m_indentationQueue;
    float m_distanceTravelled = 0.0f;
    float m_distanceSinceLastSample = 0.0f;
    Engine::Vector3 m_previousPosition{0.0f};
    float m_ballSize = 1.0f;
    float m_lastCurlDistanceTravelled = 0.0f;
    float m_curlRotation = 0.0f;
    bool m_ballIsReady = false;
    Engine::Vector3 m_originalPosition{0.0f};
    std::shared_ptr<Engine::Mesh> m_ballMesh;
    std::shared_ptr<Engine::Mesh> m_curlMesh;
    bool m_reportedBadSpacing = false;
};
