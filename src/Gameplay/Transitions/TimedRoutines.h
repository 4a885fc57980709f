// Ready-made timed routines: waits that end in a callback, and transitions that move, scale, rotate or recolour
// something over a duration, optionally shaped by a curve. Each function only builds the routine; the caller starts
// it on one of its components (or on the RoutineHelper), and it ends with that component.
//
// The step shape of the duration-based members: elapsed starts at 0. Each step (the first one runs when the
// routine is started) first checks elapsed <= duration; if so it adds the frame's scaled time to elapsed, turns
// progress = elapsed / duration (clamped to 0..1 when `clamp`) through the curve into a factor, interpolates with
// it (clamped or not by `clamp`), applies the value and waits for the next frame. The first step that starts with
// elapsed beyond the duration finishes. No extra value step is made at the end, so the last value applied may miss
// the end value when `clamp` is false or the curve does not end at 1; the members that set their target exactly
// at the end say so. A duration of 0 makes one value step at progress 1, then the finish.
//
// A target that is destroyed while its routine runs ends the routine quietly: no further step, no callback.
#pragma once

#include "Engine/Animation/Curve.h"
#include "Engine/Base/Maths.h"
#include "Engine/Routines/Routine.h"

#include <functional>
#include <memory>
#include <optional>

namespace Engine
{
class Transform;
class Material;
class MeshRenderer;
class SpriteRenderer;
} // namespace Engine
namespace Engine::UI
{
class Image;
}

namespace VLGameplay
{

class TimedRoutines
{
public:
    using Callback = std::function<void()>;
    using FloatCallback = std::function<void(float)>;
    using VectorCallback = std::function<void(const Engine::Vector3&)>;
    using ColourCallback = std::function<void(const Engine::Colour&)>;
    using MaterialCallback = std::function<void(const std::shared_ptr<Engine::Material>&)>;
    // None: the factor is the progress itself.
    using OptionalCurve = std::optional<Engine::Curve>;

    // Waits that many seconds of scaled (or real) time, then calls the callback, which is required: an empty one is
    // the runtime's null-reference error here, where the routine is built.
    static Engine::Routine Delay(float delayInSeconds, Callback finishedCallback);
    static Engine::Routine DelayRealTime(float delayInSeconds, Callback finishedCallback);

    // Transforms: world position, local position, local scale. Each ends by setting the target value exactly.
    static Engine::Routine MoveTo(Engine::Transform& transform, Engine::Vector3 origin, Engine::Vector3 target,
                                  float duration, OptionalCurve curve = {}, Callback finishedCallback = {},
                                  bool clamp = true);
    static Engine::Routine MoveToLocal(Engine::Transform& transform, Engine::Vector3 origin, Engine::Vector3 target,
                                       float duration, OptionalCurve curve = {}, Callback finishedCallback = {},
                                       bool clamp = true);
    static Engine::Routine ScaleTo(Engine::Transform& transform, Engine::Vector3 startScale, Engine::Vector3 endScale,
                                   float duration, OptionalCurve curve = {}, Callback finishedCallback = {},
                                   bool clamp = true);

    // Values handed to a value callback (required) each step; the finish callback gets the end value.
    static Engine::Routine LerpFloat(float startValue, float endValue, float duration,
                                     FloatCallback valueChangedCallback, FloatCallback finishedCallback = {},
                                     OptionalCurve curve = {}, bool clamp = true);
    static Engine::Routine LerpVector(Engine::Vector3 startValue, Engine::Vector3 endValue, float duration,
                                      VectorCallback valueChangedCallback, OptionalCurve curve = {},
                                      VectorCallback finishedCallback = {}, bool clamp = true);
    static Engine::Routine LerpColour(Engine::Colour startColour, Engine::Colour endColour, float duration,
                                      ColourCallback valueChangedCallback, OptionalCurve curve = {},
                                      ColourCallback finishedCallback = {}, bool clamp = true);

    // Colours of things; they end at the last interpolated colour and then call the callback.
    static Engine::Routine LerpImageColour(Engine::UI::Image& image, Engine::Colour startColour,
                                           Engine::Colour endColour, float duration, OptionalCurve curve = {},
                                           Callback finishedCallback = {}, bool clamp = true);
    static Engine::Routine LerpSpriteColour(Engine::SpriteRenderer& sprite, Engine::Colour startColour,
                                            Engine::Colour endColour, float duration, OptionalCurve curve = {},
                                            Callback finishedCallback = {}, bool clamp = true);
    // The main colour ("_Color") of the material.
    static Engine::Routine LerpMaterialColour(std::shared_ptr<Engine::Material> material, Engine::Colour startColour,
                                              Engine::Colour endColour, float duration, OptionalCurve curve = {},
                                              Callback finishedCallback = {}, bool clamp = true);
    // LerpMaterialColour on the renderer's own material instance.
    static Engine::Routine LerpRendererColour(Engine::MeshRenderer& renderer, Engine::Colour startColour,
                                              Engine::Colour endColour, float duration, OptionalCurve curve = {},
                                              Callback finishedCallback = {}, bool clamp = true);

    // The colour lerp of each kind from (current r, g, b, startAlpha) to (current r, g, b, endAlpha), the current
    // colour read when the routine is built. The sprite's colour is its material's main colour; the renderer form
    // acts on the renderer's own material instance.
    static Engine::Routine LerpAlpha(Engine::SpriteRenderer& target, float startAlpha, float endAlpha, float duration,
                                     OptionalCurve curve = {}, Callback finishedCallback = {}, bool clamp = true);
    static Engine::Routine LerpAlpha(Engine::UI::Image& target, float startAlpha, float endAlpha, float duration,
                                     OptionalCurve curve = {}, Callback finishedCallback = {}, bool clamp = true);
    static Engine::Routine LerpAlpha(std::shared_ptr<Engine::Material> target, float startAlpha, float endAlpha,
                                     float duration, OptionalCurve curve = {}, Callback finishedCallback = {},
                                     bool clamp = true);
    static Engine::Routine LerpAlpha(Engine::MeshRenderer& target, float startAlpha, float endAlpha, float duration,
                                     OptionalCurve curve = {}, Callback finishedCallback = {}, bool clamp = true);

    // Each step blends the renderer's material instance from its current state toward `endMat` (colours, floats and
    // vectors that `endMat` sets) by the clamped, curve-mapped progress, and hands the instance to the value
    // callback (required). The finish callback gets `endMat`.
    static Engine::Routine LerpSkinnedMeshMaterial(Engine::MeshRenderer& mesh, std::shared_ptr<Engine::Material> endMat,
                                                   float duration, MaterialCallback valueChangedCallback,
                                                   OptionalCurve curve = {}, MaterialCallback finishedCallback = {});

    // Rate-based: t runs from 0 by frame time x rotationSpeed; each step sets the world rotation to the spherical
    // interpolation at the curve-mapped t, and once t reaches 1 the rotation becomes the target (Euler degrees)
    // exactly and the callback runs.
    static Engine::Routine Rotate(Engine::Transform& transform, Engine::Vector3 targetRot, float rotationSpeed,
                                  OptionalCurve curve = {}, Callback finishedCallback = {});
    // The step shape on the world rotation (normalised linear interpolation, clamped or not); at the end the
    // rotation is set to the last interpolated one, then the callback runs.
    static Engine::Routine RotateOverTime(Engine::Transform& transform, Engine::Vector3 targetRot, float duration,
                                          OptionalCurve curve = {}, Callback finishedCallback = {}, bool clamp = true);
};

} // namespace VLGameplay
