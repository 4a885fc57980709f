// A UI image: a sprite (or plain colour without one) drawn whole, 9-sliced for rounded panels and buttons, or
// filled part way (horizontal, vertical or radial from a chosen origin) for bars, timers and rings.
// Exposed to animation clips: "colour", "fillAmount", "raycastTarget".
#pragma once

#include "Engine/UI/Graphic.h"
#include "Engine/UI/Sprite.h"

#include <memory>

namespace Engine::UI
{

enum class ImageKind
{
    Simple,
    // The sprite's borders keep their size; the middle stretches.
    Sliced,
    // Only the share `fillAmount` is drawn.
    Filled,
};

enum class FillMethod
{
    Horizontal,
    Vertical,
    // A quarter turn about a corner.
    Radial90,
    // A half turn about the middle of an edge.
    Radial180,
    // A whole turn about the centre.
    Radial360,
};

// Where a fill starts. Horizontal: Left or Right. Vertical: Bottom or Top. Radial90: the corner it turns about.
// Radial180: the edge whose middle it turns about. Radial360: the direction from the centre where it starts.
// An origin that does not fit the method is read as the method's first one (Left, Bottom, BottomLeft, Bottom, Bottom).
enum class FillOrigin
{
    Bottom,
    Left,
    Top,
    Right,
    BottomLeft,
    TopLeft,
    TopRight,
    BottomRight,
};

struct ImageSettings
{
    std::shared_ptr<const Sprite> sprite;
    Colour colour{1.0f};
    ImageKind kind = ImageKind::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Top;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    // Simple and filled images keep the sprite's aspect, centred in the rectangle.
    bool preserveAspect = false;
    // Sliced images: draw the middle (false leaves a frame).
    bool fillCentre = true;
    // Sliced images: scales the borders (2 draws corners twice as large).
    float borderScale = 1.0f;
    bool raycastTarget = true;
};

class Image : public Graphic
{
public:
    explicit Image(const ImageSettings& settings = {});

    const std::shared_ptr<const Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { m_sprite = std::move(sprite); }
    ImageKind Kind() const { return m_kind; }
    void SetKind(ImageKind kind) { m_kind = kind; }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    FillOrigin GetFillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { m_fillOrigin = origin; }
    // 0..1 (values outside are clamped when drawn).
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount) { m_fillAmount = amount; }
    bool IsFillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    bool PreservesAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool preserve) { m_preserveAspect = preserve; }
    bool FillsCentre() const { return m_fillCentre; }
    void SetFillCentre(bool fill) { m_fillCentre = fill; }
    float BorderScale() const { return m_borderScale; }
    void SetBorderScale(float scale) { m_borderScale = scale; }

    // Sets the rectangle's size to the sprite's own size.
    void SetNativeSize();

    void BuildMesh(UIMesh& mesh, const MeshContext& context) const override;
    void BuildOutline(UIMesh& mesh, const MeshContext& context, float thickness, const Colour& colour) const override;
    Vector2 PreferredSize(float widthLimit) const override;

    // The rectangle actually drawn inside `rect` (smaller than it when the aspect is preserved).
    Rect DrawnRect(const Rect& rect) const;

private:
    void BuildShape(UIMesh& mesh, const Rect& rect, float grow, const Colour& colour) const;
    void BuildSliced(UIMesh& mesh, const Rect& rect, float grow, const Colour& colour) const;
    void BuildFilled(UIMesh& mesh, const Rect& rect, const Colour& colour) const;

    std::shared_ptr<const Sprite> m_sprite;
    ImageKind m_kind = ImageKind::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    FillOrigin m_fillOrigin = FillOrigin::Top;
    float m_fillAmount = 1.0f;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
    bool m_fillCentre = true;
    float m_borderScale = 1.0f;
};

} // namespace Engine::UI
