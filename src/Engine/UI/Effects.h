// Looks added to the graphic on the same object: a drop shadow (a copy of the element, and of its outline, offset
// and recoloured) and an outline (a grown copy for images, stroked glyphs for texts), both drawn behind the element.
// Their fields are exposed to animation clips as "shadowColour", "shadowOffset", "outlineColour" and
// "outlineThickness".
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"

namespace Engine::UI
{

struct ShadowSettings
{
    Colour colour{0.0f, 0.0f, 0.0f, 0.3f};
    Vector2 offset{0.0f, -10.0f}; // canvas units
};

class Shadow : public Component
{
public:
    explicit Shadow(const ShadowSettings& settings = {});

    const Colour& GetColour() const { return m_colour; }
    void SetColour(const Colour& colour) { m_colour = colour; }
    Vector2 Offset() const { return m_offset; }
    void SetOffset(Vector2 offset) { m_offset = offset; }

private:
    Colour m_colour;
    Vector2 m_offset;
};

struct OutlineSettings
{
    Colour colour{0.2f, 0.13f, 0.2f, 1.0f};
    float thickness = 6.0f; // canvas units
};

class Outline : public Component
{
public:
    explicit Outline(const OutlineSettings& settings = {});

    const Colour& GetColour() const { return m_colour; }
    void SetColour(const Colour& colour) { m_colour = colour; }
    float Thickness() const { return m_thickness; }
    void SetThickness(float thickness) { m_thickness = thickness; }

private:
    Colour m_colour;
    float m_thickness;
};

} // namespace Engine::UI
