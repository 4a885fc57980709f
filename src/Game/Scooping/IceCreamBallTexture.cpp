// Sections:
//   Patches     the schedule, the masks, patches starting, counting their swept columns and going
//   Life cycle  start, a new level, a new sphere, handing a sphere over, the per-frame step
//   Painting    the contact column, the swept columns (every pixel of a first paint, patch pixels later)
//   Census      the flavour pixels counted by nearest palette colour
#include "Game/Scooping/IceCreamBallTexture.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Template.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Scooping/CellIndex.h"
#include "Game/Scooping/CurrentLevelTextures.h"
#include "Game/Scooping/IceCreamBall.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Engine;

namespace
{
const Colour32 RED32{255, 0, 0, 255};
const Colour32 BLACK32{0, 0, 0, 255};
constexpr float COLUMN_STEP = 1.0f / static_cast<float>(IceCreamBallTexture::TEXTURE_X_DIM);
constexpr float ROW_STEP = 1.0f / static_cast<float>(IceCreamBallTexture::TEXTURE_Y_DIM);

// The patch schedule: centre column, row from the top, mask. Entry 12 lies beyond column 511 and wraps.
constexpr std::array<std::array<int, 3>, 18> PATCH_SCHEDULE{{
    {351, 150, 6},
    {8, 152, 9},
    {497, 20, 8},
    {249, 14, 5},
    {152, 121, 10},
    {443, 87, 6},
    {286, 51, 8},
    {338, 170, 8},
    {83, 198, 7},
    {338, 242, 3},
    {47, 80, 3},
    {404, 204, 7},
    {540, 34, 5},
    {432, 144, 4},
    {74, 135, 10},
    {358, 67, 9},
    {208, 148, 0},
    {62, 241, 1},
}};

// A column counter past 511 wraps to the start of the texture.
int WrapColumn(int column)
{
    const int x = column % IceCreamBallTexture::TEXTURE_X_DIM;
    return x < 0 ? x + IceCreamBallTexture::TEXTURE_X_DIM : x;
}

// The colour's red, green and blue as one number; alpha plays no part in the census.
std::uint32_t RgbKey(Colour32 colour)
{
    return static_cast<std::uint32_t>(colour.r) | (static_cast<std::uint32_t>(colour.g) << 8) |
           (static_cast<std::uint32_t>(colour.b) << 16);
}

// Pixels resampled to another size by nearest pixel.
std::vector<Colour32> Resampled(const Texture& texture, Vector2Int size)
{
    std::vector<Colour32> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
    const std::vector<Colour32>& source = texture.GetPixels32();
    for (int y = 0; y < size.y; ++y)
    {
        const auto sy = static_cast<int>(
            std::min<std::int64_t>(texture.Height() - 1, static_cast<std::int64_t>(y) * texture.Height() / size.y));
        for (int x = 0; x < size.x; ++x)
        {
            const auto sx = static_cast<int>(
                std::min<std::int64_t>(texture.Width() - 1, static_cast<std::int64_t>(x) * texture.Width() / size.x));
            pixels[static_cast<size_t>(x) + static_cast<size_t>(size.x) * static_cast<size_t>(y)] =
                source[static_cast<size_t>(sx) + static_cast<size_t>(texture.Width()) * static_cast<size_t>(sy)];
        }
    }
    return pixels;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Patches

void IceCreamBallTexture::ActivePatch::InitLimits()
{
    left = position.x;
    right = position.x + width;
    top = position.y + height / 2;
    bottom = top - height;
}

bool IceCreamBallTexture::ActivePatch::Covers(int dx, int dy) const
{
    // alpha / 255 > 0.5 exactly when the byte is 128 or more.
    return pixelColors->pixels[static_cast<size_t>(dx) + static_cast<size_t>(dy) * static_cast<size_t>(width)].a >= 128;
}

void IceCreamBallTexture::ExtractPatchPixels()
{
    m_patchPixelColors.clear();
    for (const std::shared_ptr<Texture>& image : m_patchImages)
    {
        if (!image)
        {
            m_patchPixelColors.push_back(nullptr);
            continue;
        }
        auto mask = std::make_shared<MaskPixels>();
        mask->width = image->Width();
        mask->height = image->Height();
        mask->pixels = image->GetPixels32();
        m_patchPixelColors.push_back(std::move(mask));
    }
}

void IceCreamBallTexture::BuildPatchSchedule()
{
    m_patches.clear();
    for (const auto& [x, y, mask] : PATCH_SCHEDULE)
    {
        m_patches.push_back({.index = mask, .position = {x, y}});
    }
}

void IceCreamBallTexture::AddAPatch()
{
    if (m_patches.empty())
    {
        return;
    }
    m_patchIndex = std::clamp(m_patchIndex, 0, static_cast<int>(m_patches.size()) - 1);
    MakePatchActive(m_patches[static_cast<size_t>(m_patchIndex)]);
    m_patchIndex = (m_patchIndex + 1) % static_cast<int>(m_patches.size());
}

void IceCreamBallTexture::MakePatchActive(const Patch& patch)
{
    AddActivePatch(patch.index, patch.position);
}

void IceCreamBallTexture::AddActivePatch(int patchIndex, Vector2Int position)
{
    const bool known = patchIndex >= 0 && patchIndex < static_cast<int>(m_patchPixelColors.size()) &&
                       m_patchPixelColors[static_cast<size_t>(patchIndex)] != nullptr;
    if (!known)
    {
        // A missing mask leaves a gap in the schedule; the ball keeps what it has there.
        if (!m_reportedMissingMask)
        {
            m_reportedMissingMask = true;
            Log::Error(
                "IceCreamBallTexture: patch mask {} is missing ({} masks set, {} needed); its patches are skipped",
                patchIndex, m_patchImages.size(), PATCH_MASK_COUNT);
        }
        return;
    }
    ActivePatch patch;
    patch.bitmap = m_patchImages[static_cast<size_t>(patchIndex)];
    patch.pixelColors = m_patchPixelColors[static_cast<size_t>(patchIndex)];
    patch.index = patchIndex;
    patch.width = patch.pixelColors->width;
    patch.height = patch.pixelColors->height;
    int x = position.x - patch.width / 2;
    if (x < 0)
    {
        x += TEXTURE_X_DIM;
    }
    patch.position = {x, TEXTURE_Y_DIM - position.y};
    patch.InitLimits();
    m_activePatches.push_back(std::move(patch));
    ++totalPatchesAdded;
}

void IceCreamBallTexture::CheckPatchesForStartDrawing(int min, int max)
{
    for (ActivePatch& patch : m_activePatches)
    {
        int r = patch.right;
        if (r > max)
        {
            r -= TEXTURE_X_DIM;
        }
        // The sweep has reached the patch's right edge.
        if (!patch.isDrawing && min <= r && r <= max)
        {
            patch.isDrawing = true;
            ++totalPatchesDrawn;
        }
        // A patch that starts now counts this frame's columns too: WriteLines paints them.
        if (patch.isDrawing)
        {
            const bool sameTurn = patch.left < max;
            const int l = sameTurn ? patch.left : patch.left - TEXTURE_X_DIM;
            const int rr = sameTurn ? patch.right : patch.right - TEXTURE_X_DIM;
            patch.numLinesDrawn += std::clamp(max, l, rr) - std::clamp(min, l, rr);
        }
    }
}

void IceCreamBallTexture::UpdatePatches(float rot)
{
    totalPatchesDeleted += static_cast<int>(
        std::erase_if(m_activePatches, [](const ActivePatch& patch) { return patch.numLinesDrawn >= patch.width; }));
    // At most one new patch per frame.
    if (rot > m_nextPatchAtRot)
    {
        AddAPatch();
        m_nextPatchAtRot += 1.0f / static_cast<float>(PATCH_APPEARANCE_SPEED);
    }
}

bool IceCreamBallTexture::PixelIsInMask(int x, int y) const
{
    for (const ActivePatch& patch : m_activePatches)
    {
        if (!patch.isDrawing)
        {
            continue;
        }
        // Columns left of the patch's left edge belong to the part that wrapped past column 511. A patch whose
        // left edge itself lies past 511 (a narrow mask at a wrapping entry) starts only after the wrap: the
        // columns before it are not inside, rather than a read before the mask's first pixel.
        const int dx = (patch.left > x ? x + TEXTURE_X_DIM : x) - patch.left;
        const int dy = y - patch.bottom;
        if (dx >= 0 && dx < patch.width && dy >= 0 && dy < patch.height && patch.Covers(dx, dy))
        {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Life cycle

void IceCreamBallTexture::OnStart()
{
    CreateBallAndTexture();
    m_previousPosition = GetTransform().Position();
    ExtractPatchPixels();
    BuildPatchSchedule();
    for (int i = 0; i < PATCH_APPEARANCE_SPEED; ++i)
    {
        AddAPatch();
    }
    m_nextPatchAtRot = 1.0f / static_cast<float>(PATCH_APPEARANCE_SPEED);
}

void IceCreamBallTexture::NewLevel()
{
    const std::shared_ptr<Texture> surface = CurrentLevelTextures::Surface();
    const std::shared_ptr<Texture> flavour = CurrentLevelTextures::Flavour();
    if (!surface)
    {
        // Every strip position then falls outside the picture and paints black.
        Log::Error("IceCreamBallTexture: the level has no surface texture; the ball paints black");
        m_surfaceTextureSize = {0, 0};
        m_numSurfacePixels = 0;
        m_surfaceTexels = BallFullPaint::Layout({}, {}, 0, 0);
        return;
    }
    m_surfaceTextureSize = surface->Size();
    m_numSurfacePixels = static_cast<std::int64_t>(m_surfaceTextureSize.x) * m_surfaceTextureSize.y;
    std::vector<Colour32> flavourPixels;
    if (!flavour)
    {
        Log::Error("IceCreamBallTexture: the level has no flavour texture; every ball counts as black");
        flavourPixels.assign(static_cast<size_t>(m_numSurfacePixels), BLACK32);
    }
    else if (flavour->Size() != m_surfaceTextureSize)
    {
        // Both are indexed with the surface texture's width: a flavour map of another size is read by nearest
        // pixel at the surface's size instead of past its end.
        Log::Error("IceCreamBallTexture: the flavour texture is {} x {} but the surface texture is {} x {}; the "
                   "flavour map is resampled to the surface's size",
                   flavour->Width(), flavour->Height(), m_surfaceTextureSize.x, m_surfaceTextureSize.y);
        flavourPixels = Resampled(*flavour, m_surfaceTextureSize);
    }
    else
    {
        flavourPixels = flavour->GetPixels32();
    }
    m_surfaceTexels =
        BallFullPaint::Layout(surface->GetPixels32(), flavourPixels, m_surfaceTextureSize.x, m_surfaceTextureSize.y);
}

void IceCreamBallTexture::CreateBallAndTexture()
{
    SceneObject* parent = m_pixelSphereParent.Get();
    m_ballMaterial.reset();
    if (parent != nullptr)
    {
        SceneObject* sphere = nullptr;
        if (m_pixelSphereTemplate)
        {
            sphere = &m_pixelSphereTemplate->Instantiate(GetScene(), &parent->GetTransform());
        }
        else
        {
            Log::Error("IceCreamBallTexture: no pixel sphere template is set; the sphere is a bare renderer");
            sphere = &GetScene().CreateObject("PixelSphere", &parent->GetTransform());
            sphere->AddComponent<MeshRenderer>();
        }
        if (MeshRenderer* renderer = sphere->GetComponentInChildren<MeshRenderer>(true); renderer != nullptr)
        {
            if (m_ballMaterialRef)
            {
                renderer->SetSharedMaterial(m_ballMaterialRef);
            }
            m_ballMaterial = renderer->Material();
        }
        parent->GetTransform().SetLocalRotation(Maths::Identity());
    }
    else
    {
        Log::Error("IceCreamBallTexture: no pixel sphere parent is set; the ball is painted but never shown");
    }
    MakeBallTexture();
    MakeBallFlavourTexture();
    m_numFramesActive = 0;
    if (parent != nullptr)
    {
        parent->SetActive(false);
    }
}

void IceCreamBallTexture::MakeBallTexture()
{
    m_ballTexture = std::make_shared<Texture>(TextureSettings{
        .name = "BallTexture", .width = TEXTURE_X_DIM, .height = TEXTURE_Y_DIM, .mipmaps = false, .fill = RED32});
    m_ballTexture->Apply();
    if (m_ballMaterial)
    {
        m_ballMaterial->SetMainTexture(m_ballTexture);
    }
}

void IceCreamBallTexture::MakeBallFlavourTexture()
{
    m_ballFlavourTexture = std::make_shared<Texture>(TextureSettings{.name = "BallFlavourTexture",
                                                                     .width = TEXTURE_X_DIM,
                                                                     .height = TEXTURE_Y_DIM,
                                                                     .mipmaps = false,
                                                                     .filter = TextureFilter::Point,
                                                                     .fill = RED32});
}

SceneObject* IceCreamBallTexture::PixelSphere() const
{
    SceneObject* parent = m_pixelSphereParent.Get();
    if (parent == nullptr || parent->GetTransform().ChildCount() == 0)
    {
        return nullptr;
    }
    return &parent->GetTransform().GetChild(0).GetSceneObject();
}

void IceCreamBallTexture::DetachBallAndReparent(Transform* newParent)
{
    if (SceneObject* sphere = PixelSphere(); sphere != nullptr)
    {
        sphere->GetTransform().SetParent(newParent, true);
    }
    CreateBallAndTexture();
    if (IceCreamBall* ball = m_iceCreamBall.Get(); ball != nullptr)
    {
        ball->ResetForNextScoop();
    }
    GameplayEvents::SendResetScoopEvent();
}

void IceCreamBallTexture::OnFrame()
{
    const Vector3 position = GetTransform().Position();
    SceneObject* parent = m_pixelSphereParent.Get();
    if (parent != nullptr && parent->IsActiveInHierarchy())
    {
        IceCreamBall* ball = m_iceCreamBall.Get();
        if (ball != nullptr && ball->IsScooping() && ball->OverIceCream(position))
        {
            Vector3 travel = position - m_previousPosition;
            travel.y = 0.0f;
            const float d = glm::length(travel);
            if (std::isfinite(d))
            {
                m_distanceTravelled += d;
            }
            const float radians = m_distanceTravelled * 2.0f / m_ballSize;
            if (std::isfinite(radians))
            {
                parent->GetTransform().SetLocalEulerAngles({radians * 57.29578f, 0.0f, 90.0f});
            }
            UpdateTexture(radians / 6.2831855f);
        }
        m_numFramesActive += 1;
    }
    m_previousPosition = position;
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

void IceCreamBallTexture::UpdateTexture(float rot)
{
    // The contact column, 0..512 (512 stands for column 0); it falls as the sphere rolls on. Worked in 64 bits so
    // that a count of revolutions past the int range still wraps into 0..512.
    std::int64_t a = CellIndex::Truncate((1.0f - rot) * static_cast<float>(TEXTURE_X_DIM));
    if (a < 0)
    {
        a = TEXTURE_X_DIM - ((-a) % TEXTURE_X_DIM);
    }
    const int contact = static_cast<int>(a);
    int prev = m_lastTextureLineDrawn;
    if (prev < 0)
    {
        prev = contact;
    }
    else if (prev < contact)
    {
        prev += TEXTURE_X_DIM; // the sweep wrapped past column 0
    }
    CheckPatchesForStartDrawing(contact, prev);
    if (m_numFramesActive == 0)
    {
        WriteLines(0, TEXTURE_X_DIM, true);
    }
    else
    {
        WriteLines(contact, prev, false);
    }
    m_lastTextureLineDrawn = contact;
    UpdatePatches(rot);
}

void IceCreamBallTexture::WriteLines(int min, int max, bool ignoreMasks)
{
    if (min < max)
    {
        // A sweep covers at most two turns of columns (one from the contact column, one wrapped); a longer call
        // would only repaint the same columns.
        const int columnCount = static_cast<int>(
            std::min<std::int64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min), 2 * TEXTURE_X_DIM));
        PrepareColumns(min, columnCount, ignoreMasks);
        if (ignoreMasks)
        {
            m_fullPaint.Paint(Source(), m_columns, m_ballTexture->EditPixels32().data(),
                              m_ballFlavourTexture->EditPixels32().data());
        }
        else
        {
            PaintInsidePatches();
        }
    }
    // Only the visible texture is uploaded; the flavour texture's array is all that is used of it.
    m_ballTexture->Apply();
}

BallFullPaint::Source IceCreamBallTexture::Source() const
{
    return BallFullPaint::SourceOf(m_surfaceTexels, m_surfaceTextureSize.x, m_surfaceTextureSize.y);
}

// Per column: where it lands, the strip's cross line it reads (the same for every row) and, for a sweep inside the
// patches, the drawing patches over it.
void IceCreamBallTexture::PrepareColumns(int min, int columnCount, bool ignoreMasks)
{
    const IceCreamBall* ball = m_iceCreamBall.Get();
    const float offset =
        ball != nullptr ? 1.0f - ball->DistanceSinceLastSample() / ball->DistanceBetweenUVSamples() : 1.0f;
    m_columns.resize(static_cast<size_t>(columnCount));
    for (int k = 0; k < columnCount; ++k)
    {
        BallFullPaint::Column& column = m_columns[static_cast<size_t>(k)];
        column.x = WrapColumn(min + k);
        const IceCreamBall::StripCrossing crossing =
            ball != nullptr ? ball->HeadOfStripCrossing(static_cast<float>(k) * COLUMN_STEP, offset)
                            : IceCreamBall::StripCrossing{};
        column.start = crossing.sideB;
        column.step = crossing.sideA - crossing.sideB;
    }
    if (ignoreMasks)
    {
        return;
    }
    m_columnCovers.resize(static_cast<size_t>(columnCount));
    m_covers.clear();
    for (int k = 0; k < columnCount; ++k)
    {
        const int x = m_columns[static_cast<size_t>(k)].x;
        ColumnCovers& covers = m_columnCovers[static_cast<size_t>(k)];
        covers.first = static_cast<int>(m_covers.size());
        for (const ActivePatch& patch : m_activePatches)
        {
            if (!patch.isDrawing)
            {
                continue;
            }
            const int dx = (patch.left > x ? x + TEXTURE_X_DIM : x) - patch.left;
            if (dx >= 0 && dx < patch.width)
            {
                m_covers.push_back({&patch, dx});
            }
        }
        covers.count = static_cast<int>(m_covers.size()) - covers.first;
    }
}

void IceCreamBallTexture::PaintInsidePatches()
{
    const BallFullPaint::Source source = Source();
    Colour32* ballPixels = m_ballTexture->EditPixels32().data();
    Colour32* flavourPixels = m_ballFlavourTexture->EditPixels32().data();
    // Down each swept column, only the rows of the patches over it whose mask pixel counts. Where patches overlap
    // a pixel is painted once for each, with the same texel every time; where two columns land on one x (a sweep
    // of more than a turn), the later one is painted last and stays, as a sweep row by row would leave it.
    for (size_t k = 0; k < m_columns.size(); ++k)
    {
        const BallFullPaint::Column& column = m_columns[k];
        const ColumnCovers& covers = m_columnCovers[k];
        for (int c = 0; c < covers.count; ++c)
        {
            const Cover& cover = m_covers[static_cast<size_t>(covers.first + c)];
            const ActivePatch& patch = *cover.patch;
            const int firstRow = std::max(0, -patch.bottom);
            const int endRow = std::min(patch.height, TEXTURE_Y_DIM - patch.bottom);
            for (int dy = firstRow; dy < endRow; ++dy)
            {
                if (!patch.Covers(cover.dx, dy))
                {
                    continue;
                }
                const int y = patch.bottom + dy;
                const BallFullPaint::Texel& texel =
                    source.texels[BallFullPaint::TexelIndex(source, column, static_cast<float>(y) * ROW_STEP)];
                const size_t pixel = static_cast<size_t>(column.x) + static_cast<size_t>(TEXTURE_X_DIM) * y;
                ballPixels[pixel] = texel.colour;
                flavourPixels[pixel] = texel.flavour;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Census

void IceCreamBallTexture::CountUpColours(std::vector<ColourPercentage>& colourPercentages) const
{
    if (colourPercentages.empty())
    {
        Log::Warning("IceCreamBallTexture: the colour census was given no colours to count into");
        return;
    }
    const size_t entries = colourPercentages.size();
    std::vector<std::int64_t> counts(entries, 0);

    // The nearest entry for one pixel colour, exactly as the per-pixel rule gives it: squared distance of r, g
    // and b in floats, strictly nearer wins, so ties go to the earlier entry.
    const auto nearest = [&](Colour32 pixel32)
    {
        const Colour pixel = ToColour(pixel32);
        size_t best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t j = 0; j < entries; ++j)
        {
            const float d = Maths::ColourDistanceSquared(pixel, colourPercentages[j].colour);
            if (d < bestDistance)
            {
                best = j;
                bestDistance = d;
            }
        }
        return best;
    };

    // A flavour ball is made of flat regions: long runs of one colour, and few colours in all. Runs are counted
    // eight pixels at a time, and each colour is matched against the palette once (a small cache keyed by the
    // colour) rather than once per pixel; the counts are the same as matching every pixel.
    struct CacheEntry
    {
        std::uint32_t key = 0xFFFFFFFFu; // no colour has this key: keys use 24 bits
        std::uint32_t best = 0;
    };
    std::array<CacheEntry, 64> cache{};
    const auto nearestCached = [&](Colour32 pixel, std::uint32_t key)
    {
        CacheEntry& entry = cache[(key * 2654435761u) >> 26];
        if (entry.key != key)
        {
            entry.key = key;
            entry.best = static_cast<std::uint32_t>(nearest(pixel));
        }
        return entry.best;
    };

    const std::vector<Colour32>& pixels = m_ballFlavourTexture->GetPixels32();
    const size_t total = pixels.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
    static_assert(sizeof(Colour32) == 4 && std::endian::native == std::endian::little,
                  "the run test reads two rgba pixels as one little-endian word");
    constexpr std::uint64_t RGB_MASK = 0x00FFFFFF00FFFFFFull; // two pixels, alpha left out (little-endian rgba)
    const auto word = [&](size_t pixel)
    {
        std::uint64_t value = 0;
        std::memcpy(&value, bytes + pixel * 4, sizeof(value));
        return value;
    };

    size_t i = 0;
    std::uint32_t runKey = total > 0 ? RgbKey(pixels[0]) : 0;
    std::uint32_t runBest = total > 0 ? nearestCached(pixels[0], runKey) : 0;
    std::int64_t runCount = 0;
    while (i < total)
    {
        const std::uint64_t pairKey = (static_cast<std::uint64_t>(runKey) << 32) | runKey;
        while (i + 8 <= total)
        {
            const std::uint64_t differs =
                ((word(i) ^ pairKey) | (word(i + 2) ^ pairKey) | (word(i + 4) ^ pairKey) | (word(i + 6) ^ pairKey)) &
                RGB_MASK;
            if (differs != 0)
            {
                break;
            }
            runCount += 8;
            i += 8;
        }
        // Pixel by pixel until the next block of eight starts, switching runs where the colour changes.
        const size_t stop = std::min(total, i + 8);
        for (; i < stop; ++i)
        {
            const std::uint32_t key = RgbKey(pixels[i]);
            if (key != runKey)
            {
                counts[runBest] += runCount;
                runCount = 0;
                runKey = key;
                runBest = nearestCached(pixels[i], key);
            }
            ++runCount;
        }
    }
    counts[runBest] += runCount;

    for (size_t j = 0; j < entries; ++j)
    {
        colourPercentages[j].percentage = static_cast<float>(counts[j]) / static_cast<float>(TEXTURE_PIXELS);
    }
}
