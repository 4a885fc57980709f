/*
 * Turns the scoop's path into a strip of surface UV pairs and repaints the ball and curl meshes
 * from that strip. OnFrame drives it: horizontal travel is added up, samples are recorded at even
 * spacing, the depth map is told the position, and then rotation, visible phase and mesh UVs are
 * derived from the result. Each sample also grows the ball, which moves both the phase threshold
 * and the number of samples per turn used later in the same frame. Strip lookups all end in
 * CrossingAt, which blends two neighbouring pairs. OnStart has to run before the first frame, as
 * it makes the private mesh copies that the UV steps write to.
 */
#include "Game/Scooping/IceCreamBall.h"

#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Scooping/CellIndex.h"
#include "Game/Scooping/CurrentLevelTextures.h"
#include "Game/Scooping/DepthMap.h"
#include "Game/Scooping/Surface.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace
{
// No clamp is needed: where CrossingAt passes a factor outside 0..1, both ends are the same pair.
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t)
{
    return a + (b - a) * t;
}

MeshRenderer* RendererOf(const Ref<SceneObject>& object)
{
    SceneObject* target = object.Get();
    return target != nullptr ? target->GetComponentInChildren<MeshRenderer>(true) : nullptr;
}

// The renderer's mesh as this ball's own copy: its UVs are rewritten every frame, and a mesh shared with another
// renderer (a template's, another ball's) must not see that.
std::shared_ptr<Mesh> OwnMesh(MeshRenderer* renderer)
{
    if (renderer == nullptr || !renderer->GetMesh())
    {
        return nullptr;
    }
    auto own = std::make_shared<Mesh>(*renderer->GetMesh());
    // The renderer must be switched to the copy, or later UV edits would not show on it.
    renderer->SetMesh(own);
    return own;
}

void SetActive(const Ref<SceneObject>& object, bool active)
{
    if (SceneObject* target = object.Get(); target != nullptr)
    {
        target->SetActive(active);
    }
}
} // namespace

Surface& IceCreamBall::IceCreamSurface() const
{
    Surface* surface = m_iceCreamSurface.Get();
    return surface != nullptr ? *surface : *Surface::Instance();
}

void IceCreamBall::OnStart()
{
    // Read before ResetForNewLevel, which writes this position back to the node.
    m_originalPosition = GetTransform().LocalPosition();
    ResetForNewLevel();
    GetOriginalUVs();
}

void IceCreamBall::ResetForNewLevel()
{
    // The pose goes back first, because ResetForNextScoop takes the start of travel from the
    // node's world position.
    GetTransform().SetLocalPose(m_originalPosition, Maths::Identity());
    const std::shared_ptr<Texture> surfaceTexture = CurrentLevelTextures::Surface();
    if (m_curlMaterial)
    {
        m_curlMaterial->SetMainTexture(surfaceTexture);
    }
    // The ball mesh shows the same texture as the curl: its UVs point into it along the strip.
    if (MeshRenderer* ballRenderer = RendererOf(m_ball); ballRenderer != nullptr)
    {
        ballRenderer->Material()->SetMainTexture(surfaceTexture);
    }
    DepthMap::Instance()->Reset();
    ResetForNextScoop();
}

// Dents still waiting in the queue are dropped, not pressed. Clearing m_ballIsReady lets the next
// ball announce itself; the scooping flag is left as it is.
void IceCreamBall::ResetForNextScoop()
{
    m_indentationQueue.clear();
    m_distanceTravelled = 0.0f;
    m_distanceSinceLastSample = 0.0f;
    m_previousPosition = GetTransform().Position();
    m_ballSize = m_ballStartSize;
    m_lengthOfStrip = 0;
    GetTransform().SetLocalScale(Vector3(m_ballSize));
    m_stripUVCoords.clear();
    m_ballIsReady = false;
    m_lastCurlDistanceTravelled = 0.0f;
    m_curlRotation = 0.0f;
}

bool IceCreamBall::OverIceCream(const Vector3& position) const
{
    return DepthMap::Instance()->GetDepth(IceCreamSurface().UVFromWorldSpace(position)) < 0.5f;
}

Vector2 IceCreamBall::UVUnderPoint_NonRaycast(const Vector3& point) const
{
    return IceCreamSurface().UVFromWorldSpace(point);
}

float IceCreamBall::ProgressBetweenSamples() const
{
    // The caller must rule out a spacing of 0. After sampling, less than one spacing is left over:
    // 0.04 left at spacing 0.1 gives 0.4.
    return m_distanceSinceLastSample / m_distanceBetweenUVSamples;
}

// The threshold grows with the ball. From size 1 with a growth rate of 0.5, the size after
// distance d is about 1 + 0.5d, so the phase starts near d = 8 rather than 1.6.
bool IceCreamBall::InBallPhase() const
{
    return m_distanceTravelled >= CURL_TO_BALL_TRANSITION_DISTANCE * m_ballSize;
}

void IceCreamBall::OnFrame()
{
    const Vector3 position = GetTransform().Position();
    if (m_isScooping && OverIceCream(position))
    {
        Vector3 travel = position - m_previousPosition;
        // Raising or lowering the scoop does not count as travel.
        travel.y = 0.0f;
        const float d = glm::length(travel);
        // A position that is not a number would poison the distances for the rest of the ball.
        if (std::isfinite(d))
        {
            m_distanceTravelled += d;
            m_distanceSinceLastSample += d;
            const float spacing = m_distanceBetweenUVSamples;
            if (spacing > 0.0f && std::isfinite(spacing))
            {
                const float heading = GetTransform().EulerAngles().y;
                // The samples of one frame are spaced from the previous frame's position, at spacing,
                // 2 × spacing, ... along the way travelled this frame.
                float sum = 0.0f;
                // With spacing 0.1, 0.06 carried over and 0.17 travelled, 0.23 is available:
                // samples fall at 0.1 along the way and at the end position (0.2 is past 0.17),
                // and 0.03 carries over. Testing sum < d also keeps a zero d out of the division.
                while (m_distanceSinceLastSample >= spacing)
                {
                    sum += spacing;
                    const Vector3 samplePoint =
                        sum < d ? m_previousPosition + (position - m_previousPosition) * (sum / d) : position;
                    RecordUVCoords(samplePoint, heading);
                    m_distanceSinceLastSample -= spacing;
                }
            }
            else if (!m_reportedBadSpacing)
            {
                m_reportedBadSpacing = true;
                Log::Error("IceCreamBall: the sample spacing is {}; it must be above 0, so nothing is sampled",
                           spacing);
            }
        }
        // Runs even when no sample fell in this frame, so cells left behind are still dug.
        DepthMap::Instance()->UpdateQueue(IceCreamSurface().UVFromWorldSpace(position));
    }
    RotateBallBetweenTextureUpdates();
    RotateCurl();
    ShowPhase();
    // Updated when not scooping too, so that movement with the scoop up or over dug cells is not
    // counted once scooping resumes.
    m_previousPosition = position;
    ApplyUVsToBall();
    ApplyUVsToCurl();
}

void IceCreamBall::ShowPhase()
{
    // Evaluated every frame with the current size.
    const bool ballPhase = InBallPhase();
    // The flag sends the event once per ball, even if a sample's growth lifts the threshold back
    // above the distance travelled.
    if (ballPhase && !m_ballIsReady)
    {
        m_ballIsReady = true;
        GameplayEvents::SendBallIsReadyEvent();
    }
    SetActive(m_ball, ballPhase);
    SetActive(m_pixelBall, ballPhase);
    SetActive(m_curl, !ballPhase);
}

void IceCreamBall::RecordUVCoords(const Vector3& point, float heading)
{
    // Across the direction of travel: the node's right axis in the horizontal plane, (cos h, 0, -sin h) for a
    // turn of h degrees about the vertical axis. A unit vector at every heading, so the strip is always
    // 2 × m_rayCastersRadius ball sizes wide and always square to the path.
    const float h = heading * Maths::DEG_TO_RAD;
    const Vector3 dir(std::cos(h), 0.0f, -std::sin(h));
    const Vector3 off = dir * m_rayCastersRadius * m_ballSize;
    const Surface& surface = IceCreamSurface();
    const Vector2 a = surface.UVFromWorldSpace(point - off);
    const Vector2 b = surface.UVFromWorldSpace(point + off);
    // Side B goes first: StripEntry and CrossingAt rely on it being the even entry of each pair.
    m_stripUVCoords.push_back(b);
    m_stripUVCoords.push_back(a);
    m_lengthOfStrip += 1;
    if (m_lengthOfStrip > NUM_SAMPLES_BEFORE_FIRST_INDENTATION)
    {
        const int delay = m_lengthOfStrip <= CURL_PHASE_DURATION ? CURL_INDENTATION_DELAY : NORMAL_INDENTATION_DELAY;
        AddToIndentationQueue((a + b) / 2.0f, delay);
    }
    // Growth is tied to samples, so size follows distance and not frame rate. It comes after the
    // strip width and the dent, which use the size before this sample.
    m_ballSize += m_ballGrowthRate * m_distanceBetweenUVSamples;
    GetTransform().SetLocalScale(Vector3(m_ballSize));
    if (InBallPhase())
    {
        // At size 2 with 10 samples per unit, a turn is 20 pairs and 30 are kept. The extra half
        // turn leaves room for the offset the painter adds to its one-turn lookup.
        const int keep = std::max(0, CellIndex::Truncate(SamplesPerTurn() * STRIP_EXCESS));
        if (m_lengthOfStrip > keep)
        {
            // Storage is oldest first, so cutting at the front leaves lookups counted from the
            // newest pair unchanged.
            const int drop = std::min(m_lengthOfStrip - keep, PairCount());
            m_stripUVCoords.erase(m_stripUVCoords.begin(), m_stripUVCoords.begin() + 2 * drop);
            m_lengthOfStrip -= drop;
        }
    }
}

// A delay line. Before any trimming, sample 4 is dented when sample 6 arrives; at sample 7 the
// delay drops from 2 to 1, so samples 5 and 6 are both dented. That is why this loops instead of
// removing one entry. The dent takes the ball's present size, not its size when the point was
// sampled.
void IceCreamBall::AddToIndentationQueue(Vector2 uv, int delay)
{
    m_indentationQueue.push_back(uv);
    while (static_cast<int>(m_indentationQueue.size()) > delay)
    {
        const Vector2 oldest = m_indentationQueue.front();
        m_indentationQueue.erase(m_indentationQueue.begin());
        IceCreamSurface().IndentSurface(oldest, m_ballSize);
    }
}

// Turns the ball only by the fraction of a sample since the last one; a whole sample instead moves
// the strip along by one pair. At 20 samples per turn one sample is 18 degrees, so half a sample
// gives 9.
void IceCreamBall::RotateBallBetweenTextureUpdates()
{
    SceneObject* ball = m_ball.Get();
    if (ball == nullptr)
    {
        return;
    }
    const float a = SamplesPerTurn();
    const float progress = m_distanceBetweenUVSamples > 0.0f ? ProgressBetweenSamples() : 0.0f;
    const float angle = a > 0.0f ? progress * 360.0f / a : 0.0f;
    ball->GetTransform().SetLocalEulerAngles({angle, 0.0f, 90.0f});
}

void IceCreamBall::RotateCurl()
{
    const float a = SamplesPerTurn();
    if (m_distanceBetweenUVSamples > 0.0f && a > 0.0f)
    {
        // Accumulated frame by frame, because samples per turn changes as the ball grows: each
        // stretch of travel is converted at the size it was made with.
        m_curlRotation += (m_distanceTravelled - m_lastCurlDistanceTravelled) / m_distanceBetweenUVSamples * 360.0f / a;
    }
    if (SceneObject* curl = m_curl.Get(); curl != nullptr)
    {
        curl->GetTransform().SetLocalEulerAngles({m_curlRotation, 0.0f, 90.0f});
    }
    if (m_curlMaterial)
    {
        // 1 at the start, 0.2 after one and a half turns, still falling after that.
        m_curlMaterial->SetFloat(CURL_CUT_OFF_PROPERTY, m_curlRotation / -540.0f * 0.8f + 1.0f);
    }
    m_lastCurlDistanceTravelled = m_distanceTravelled;
}

Vector2 IceCreamBall::StripEntry(int index) const
{
    const int count = StripEntryCount();
    SCOOPS_ASSERT(index >= 0 && index < count, "strip entry outside the strip");
    // Newest first: pair k is storage pair (pairs - 1 - k), the side is kept.
    const int pair = index / 2;
    const int side = index % 2;
    // With 3 pairs, index 0 reads storage entry 4 and index 5 reads entry 1.
    return m_stripUVCoords[static_cast<size_t>(2 * (PairCount() - 1 - pair) + side)];
}

// For u = 2.25 in a strip of 5 pairs, storage pairs 2 and 1 are blended with factor 0.25. An empty
// strip gives zero UVs, and a u that is not finite reads the newest pair.
IceCreamBall::StripCrossing IceCreamBall::CrossingAt(float u) const
{
    const int pairs = PairCount();
    if (pairs == 0)
    {
        return {};
    }
    if (!std::isfinite(u))
    {
        u = 0.0f;
    }
    const int newest = pairs - 1; // storage pair of strip pair 0
    const int i = CellIndex::Clamped(u, 0, pairs - 1);
    const Vector2* pair0 = &m_stripUVCoords[static_cast<size_t>(2 * (newest - i))];
    const Vector2* pair1 = pair0;
    // At or below 0 both pointers stay on the newest pair, so a negative u holds its value instead
    // of extrapolating.
    if (u > 0.0f)
    {
        // The last pair is its own successor.
        const int next = std::min(i + 1, pairs - 1);
        pair1 = &m_stripUVCoords[static_cast<size_t>(2 * (newest - next))];
    }
    const float f = u - static_cast<float>(i);
    return {LerpUnclamped(pair0[0], pair1[0], f), LerpUnclamped(pair0[1], pair1[1], f)};
}

Vector2 IceCreamBall::LerpedUVCoord(Vector2 uv) const
{
    return CrossingAt(uv.x).At(uv.y);
}

IceCreamBall::StripCrossing IceCreamBall::WholeStripCrossing(float u, float uOffset) const
{
    // Two pairs are needed to span a length; with fewer the result is zero UVs.
    if (m_stripUVCoords.size() < 4)
    {
        return {};
    }
    return CrossingAt(u * static_cast<float>(PairCount() - 1) + uOffset);
}

IceCreamBall::StripCrossing IceCreamBall::HeadOfStripCrossing(float u, float uOffset) const
{
    const float a = SamplesPerTurn();
    // While the strip is shorter than a turn it is stretched over the full u range. At 20 samples
    // per turn, u = 0.5 reads pair 5 of an 11-pair strip but pair 10 of a 31-pair one.
    if (a >= static_cast<float>(PairCount() - 1))
    {
        return WholeStripCrossing(u, uOffset);
    }
    return CrossingAt(u * a + uOffset);
}

IceCreamBall::StripCrossing IceCreamBall::TailOfStripCrossing(float u) const
{
    if (m_stripUVCoords.size() < 2)
    {
        return {};
    }
    // At 20 samples per turn u = 0..1 spans 30 pairs. With 11 pairs, u = 1 gives 10, the oldest,
    // while u = 0.5 gives -5 and is held at the newest pair.
    const float x = (u - 1.0f) * (SamplesPerTurn() * STRIP_EXCESS) + static_cast<float>(PairCount() - 1);
    return CrossingAt(x < 0.0f ? 0.0f : x);
}

Vector2 IceCreamBall::UVFromWholeStrip(Vector2 uv, float uOffset) const
{
    return WholeStripCrossing(uv.x, uOffset).At(uv.y);
}

Vector2 IceCreamBall::UVFromHeadOfStrip(Vector2 uv, float uOffset) const
{
    return HeadOfStripCrossing(uv.x, uOffset).At(uv.y);
}

Vector2 IceCreamBall::UVFromTailOfStrip(Vector2 uv) const
{
    return TailOfStripCrossing(uv.x).At(uv.y);
}

// Must run before the UVs are first rewritten: a later call would take the strip UVs in channel 0
// for the authored ones.
void IceCreamBall::GetOriginalUVs()
{
    m_ballMesh = OwnMesh(RendererOf(m_ball));
    m_curlMesh = OwnMesh(RendererOf(m_curl));
    m_originalBallMeshUVs = m_ballMesh ? m_ballMesh->Uvs(0) : std::vector<Vector2>{};
    m_originalCurlMeshUVs = m_curlMesh ? m_curlMesh->Uvs(0) : std::vector<Vector2>{};
    if (m_curlMesh && !m_originalCurlMeshUVs.empty())
    {
        m_curlMesh->SetUvs(1, m_originalCurlMeshUVs);
    }
}

void IceCreamBall::ApplyUVsToBall()
{
    if (!m_ballMesh)
    {
        return;
    }
    const std::span<Vector2> uvs = m_ballMesh->EditUvs(0);
    const size_t count = std::min(uvs.size(), m_originalBallMeshUVs.size());
    for (size_t i = 0; i < count; ++i)
    {
        // The authored UVs serve as strip coordinates, since the mesh itself holds last frame's
        // result. The offset stays 0 because RotateBallBetweenTextureUpdates supplies the movement
        // between samples.
        uvs[i] = UVFromHeadOfStrip(m_originalBallMeshUVs[i], 0.0f);
    }
}

void IceCreamBall::ApplyUVsToCurl()
{
    if (!m_curlMesh)
    {
        return;
    }
    const std::span<Vector2> uvs = m_curlMesh->EditUvs(0);
    const size_t count = std::min(uvs.size(), m_originalCurlMeshUVs.size());
    for (size_t i = 0; i < count; ++i)
    {
        // Reading from the tail keeps the curl's u = 1 edge on the oldest pair while new pairs
        // join at the other end.
        uvs[i] = UVFromTailOfStrip(m_originalCurlMeshUVs[i]);
    }
}
