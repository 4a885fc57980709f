// Paints the ball that is finally put on the cone and measures which colours it carries. It owns the pixel sphere
// with its visible 512 × 256 texture and an invisible flavour texture of the same layout: as the sphere rolls,
// the columns passing the contact line are refilled from the strip with the level's surface colours (visible) and
// flavour colours (invisible); after the first full paint only the pixels inside a moving set of blob-shaped
// patches are refilled, so new colours come in as patches. The colour census counts the flavour pixels by nearest
// palette colour.
//
// Both pixel arrays are the textures' own CPU arrays, row y at x + 512 × y (row 0 at the bottom), and the visible
// one is uploaded as it stands, with no conversion. The full paint (BallFullPaint) walks them rows outside,
// columns inside, so it writes memory in order; a sweep inside the patches touches only the masked pixels of the
// few columns swept since the last frame, down each column.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"
#include "Game/Scooping/BallFullPaint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{
class Material;
class SceneObject;
class Template;
class Transform;
} // namespace Engine

class IceCreamBall;

class IceCreamBallTexture : public Engine::Component
{
public:
    static constexpr int TEXTURE_X_DIM = 512;
    static constexpr int TEXTURE_Y_DIM = 256;
    static constexpr int TEXTURE_PIXELS = TEXTURE_X_DIM * TEXTURE_Y_DIM;
    // Patches appear four times per revolution: the schedule steps by a quarter revolution.
    static constexpr int PATCH_APPEARANCE_SPEED = 4;
    // Schedule entries use masks 0..10.
    static constexpr int PATCH_MASK_COUNT = 11;

    // A palette colour with its share of a ball (0..1), written by the census.
    struct ColourPercentage
    {
        explicit ColourPercentage(const Engine::Colour& c) : colour(c) {}
        Engine::Colour colour;
        float percentage = 0.0f;
    };

    // One entry of the patch schedule: a mask number and its centre (column x, row y counted from the top).
    struct Patch
    {
        int index = 0;
        Engine::Vector2Int position{0};
    };

    // A mask's pixels as cached once, with their size.
    struct MaskPixels
    {
        int width = 0;
        int height = 0;
        std::vector<Engine::Colour32> pixels;
    };

    // A patch on the ball: waits until the sweep reaches its right edge, then refreshes its masked pixels while
    // the sweep crosses it, and goes once its whole width has been swept. `right` may exceed 511 and wraps.
    struct ActivePatch
    {
        std::shared_ptr<Engine::Texture> bitmap;
        Engine::Vector2Int position{0}; // left column and centre row from the bottom
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        int width = 0;
        int height = 0;
        std::shared_ptr<const MaskPixels> pixelColors;
        bool isDrawing = false;
        int index = 0;
        int numLinesDrawn = 0;

        void InitLimits();
        // A mask pixel counts when its alpha is above 0.5.
        bool Covers(int dx, int dy) const;
    };

    // Editor data.
    std::shared_ptr<Engine::Material> m_ballMaterialRef; // each new sphere gets its own instance
    // The object the ball shows in its ball phase; the pixel sphere is made under it.
    Engine::Ref<Engine::SceneObject> m_pixelSphereParent;
    std::shared_ptr<const Engine::Template> m_pixelSphereTemplate; // an object with a mesh renderer
    // Rolling diameter of the pixel sphere, used only for its rotation.
    float m_ballSize = 1.0f;
    Engine::Ref<IceCreamBall> m_iceCreamBall;
    // The patch masks (indices 0..10 are used).
    std::vector<std::shared_ptr<Engine::Texture>> m_patchImages;

    void OnStart() override;
    void OnFrame() override;

    // Caches the pixels of the current level's surface and flavour textures. Called when a level is reset, before
    // any painting.
    void NewLevel();
    // A new sphere with new red textures under the (then inactive) parent.
    void CreateBallAndTexture();
    // The current sphere (the parent's first child), or none.
    Engine::SceneObject* PixelSphere() const;
    // Hands the current sphere (with its material and texture) to `newParent`, makes a fresh one, resets the ball
    // and sends ResetScoop.
    void DetachBallAndReparent(Engine::Transform* newParent);
    // The census: each entry's share of the flavour pixels nearest to it (ties to the earlier entry). An empty list
    // has no entry to count into and is left as it is.
    void CountUpColours(std::vector<ColourPercentage>& colourPercentages) const;

    // Refreshes the columns swept since the last paint for `rot` revolutions rolled.
    void UpdateTexture(float rot);
    // Paints columns min..max - 1 (wrapping past 511) from the head of the strip; inside drawing patches only
    // unless `ignoreMasks`.
    void WriteLines(int min, int max, bool ignoreMasks);
    bool PixelIsInMask(int x, int y) const;

    // State, for the game manager, the choreography and tests.
    const std::shared_ptr<Engine::Texture>& BallTexture() const { return m_ballTexture; }
    const std::shared_ptr<Engine::Texture>& BallFlavourTexture() const { return m_ballFlavourTexture; }
    const std::shared_ptr<Engine::Material>& BallMaterial() const { return m_ballMaterial; }
    const std::vector<Patch>& Patches() const { return m_patches; }
    const std::vector<ActivePatch>& ActivePatches() const { return m_activePatches; }
    int PatchIndex() const { return m_patchIndex; }
    float NextPatchAtRot() const { return m_nextPatchAtRot; }
    int LastTextureLineDrawn() const { return m_lastTextureLineDrawn; }
    int NumFramesActive() const { return m_numFramesActive; }
    float DistanceTravelled() const { return m_distanceTravelled; }
    Engine::Vector2Int SurfaceTextureSize() const { return m_surfaceTextureSize; }

    int totalPatchesAdded = 0;
    int totalPatchesDrawn = 0;
    int totalPatchesDeleted = 0;

private:
    void MakeBallTexture();
    void MakeBallFlavourTexture();
    void ExtractPatchPixels();
    void BuildPatchSchedule();
    void AddAPatch();
    void MakePatchActive(const Patch& patch);
    void AddActivePatch(int patchIndex, Engine::Vector2Int position);
    void CheckPatchesForStartDrawing(int min, int max);
    void UpdatePatches(float rot);

    std::shared_ptr<Engine::Material> m_ballMaterial;
    std::shared_ptr<Engine::Texture> m_ballTexture;
    std::shared_ptr<Engine::Texture> m_ballFlavourTexture;
    // The level's surface and flavour pixels, read once per level and kept side by side (m_surfaceTexturePixels and
    // m_surfaceFlavourPixels, as one array), with one black texel after them for strip points off the picture.
    // Before the first level, no picture: every strip point is off it.
    std::vector<BallFullPaint::Texel> m_surfaceTexels = BallFullPaint::Layout({}, {}, 0, 0);
    Engine::Vector2Int m_surfaceTextureSize{0};
    std::int64_t m_numSurfacePixels = 0;

    Engine::Vector3 m_previousPosition{0.0f};
    float m_distanceTravelled = 0.0f; // never reset
    int m_lastTextureLineDrawn = -1;
    int m_numFramesActive = 0;

    std::vector<Patch> m_patches;
    int m_patchIndex = 0;
    std::vector<ActivePatch> m_activePatches;
    std::vector<std::shared_ptr<const MaskPixels>> m_patchPixelColors;
    float m_nextPatchAtRot = 0.0f;

    // Scratch of WriteLines, kept to avoid allocating every frame: the swept columns with the strip's cross line
    // each reads, and the drawing patches over each.
    struct Cover
    {
        const ActivePatch* patch = nullptr;
        int dx = 0;
    };
    struct ColumnCovers
    {
        int first = 0; // in m_covers
        int count = 0;
    };
    void PrepareColumns(int min, int columnCount, bool ignoreMasks);
    void PaintInsidePatches();
    BallFullPaint::Source Source() const;

    std::vector<BallFullPaint::Column> m_columns;
    std::vector<ColumnCovers> m_columnCovers;
    std::vector<Cover> m_covers;
    BallFullPaint m_fullPaint;
    bool m_reportedMissingMask = false;
};
