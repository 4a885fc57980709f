// A directional light: parallel rays travelling along its transform's forward, with a colour and an intensity.
// The render system passes the strongest four to shaders; the built-in lit shader treats the first as the soft
// key light and the rest as fills. Ambient light is the scene's, on the render system (RenderSystem::SetAmbient).
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"

namespace Engine
{

class Light : public Component
{
public:
    void OnEnable() override;
    void OnDisable() override;

    const Colour& GetColour() const { return m_colour; }
    void SetColour(const Colour& colour) { m_colour = colour; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    // The way the light travels (the transform's forward).
    Vector3 Direction() const;

private:
    Colour m_colour{1.0f, 0.96f, 0.9f, 1.0f};
    float m_intensity = 1.0f;
};

} // namespace Engine
