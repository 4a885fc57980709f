/*
 * Builds coroutines that change a value, transform, colour or material over several frames and
 * then call back. The moves, scales and lerps pack duration, curve and clamp into a Shape and pass
 * a step and a finish function to OverTime, which owns the frame loop; the rotations and delays
 * have coroutines of their own. Scene objects and components are held as Ref and tested again
 * after each wait, so a routine whose target is destroyed ends without its callback. Materials are
 * held by shared pointer and live as long as the routine.
 */
#include "Gameplay/Transitions/TimedRoutines.h"

#include "Engine/Base/Errors.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Object.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Image.h"

#include <utility>

namespace VLGameplay
{

using Engine::Colour;
using Engine::Quaternion;
using Engine::Vector3;
using OptionalCurve = TimedRoutines::OptionalCurve;

// ---------------------------------------------------------------------------------------------------------------
// The shared step shape

namespace
{

// How one routine runs over time. Callers fill it by position as {duration, curve, clamp}, so the
// order of the fields is part of its use.
struct Shape
{
    // Scaled seconds; 0 means a single step at full progress.
    float duration = 0.0f;
    OptionalCurve curve;
    // Limits both the progress given to the curve and the factor that comes out of it, so a curve
    // that overshoots 1 is cut off at the end value.
    bool clamp = true;
};

// Scaled seconds of the frame in which the step runs (the first step runs in the frame the routine starts).
float FrameTime()
{
    return Engine::Scene::CurrentChecked().GetClock().DeltaTime();
}

// Turns elapsed time into the blend factor: with a duration of 2, an elapsed 0.5 gives 0.25, and
// 2.1 gives 1.05, or 1 when clamped. The clamp sits before the curve, so a clamped routine does
// not ask the curve for a point outside 0..1; what the curve returns may still leave that range
// and is limited later, in Interpolate or Nlerp.
float Factor(const Shape& shape, float elapsed)
{
    // A zero duration is complete at once; dividing by it would hand unclamped interpolations an infinity.
    float progress = shape.duration > 0.0f ? elapsed / shape.duration : 1.0f;
    if (shape.clamp)
    {
        progress = Engine::Maths::Clamp01(progress);
    }
    return shape.curve ? shape.curve->Evaluate(progress) : progress;
}

template <typename T>
T Interpolate(const T& from, const T& to, float factor, bool clamp)
{
    // Clamps a second time because a curve can return factors outside 0..1. From 10 to 20, a
    // factor of 1.2 gives 22 unclamped and 20 clamped.
    const float t = clamp ? Engine::Maths::Clamp01(factor) : factor;
    return from + (to - from) * t;
}

// Normalised linear interpolation along the shorter arc.
Quaternion Nlerp(const Quaternion& from, Quaternion to, float factor, bool clamp)
{
    const float t = clamp ? Engine::Maths::Clamp01(factor) : factor;
    // A quaternion and its negative are the same rotation; flipping the sign when the dot product
    // is negative picks the one nearer to `from`, without which the blend could turn the long way
    // round.
    if (glm::dot(from, to) < 0.0f)
    {
        to = -to;
    }
    const Quaternion blended(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                             from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
    // Blending component by component changes the length, and only a unit quaternion is a pure
    // rotation. A zero length cannot be normalised, hence the identity.
    const float length = glm::length(blended);
    return length > 0.0f ? blended / length : Engine::Maths::Identity();
}

// `step(factor)` applies one value and answers false when its target is gone, which ends the routine with no
// finish; `finish` runs once after the last step.
Engine::Routine OverTime(Shape shape, std::function<bool(float)> step, std::function<void()> finish)
{
    // The arguments are taken by value because they have to outlive the waits: a coroutine keeps
    // its own copies of value parameters, while a reference to a caller's temporary would dangle
    // after the first one.
    float elapsed = 0.0f;
    // Tested before the frame's time is added, so the last step lies past the duration: with a
    // duration of 1 and frames of 0.4 the steps see 0.4, 0.8 and 1.2. That guarantees a step at
    // full progress. A zero duration passes once, a negative one not at all, and then `finish`
    // runs straight away.
    while (elapsed <= shape.duration)
    {
        elapsed += FrameTime();
        if (!step(Factor(shape, elapsed)))
        {
            co_return;
        }
        // The wait follows the last step too, so `finish` comes one frame after it and the target
        // may have gone in between; finish functions with a scene target therefore test it again.
        co_await Engine::NextFrame();
    }
    if (finish)
    {
        finish();
    }
}

void Call(const TimedRoutines::Callback& callback)
{
    if (callback)
    {
        callback();
    }
}

// Called from plain functions, before the coroutine is created, so the exception reaches the
// caller of the public function and not the code that later resumes the routine. The text reads
// like "TimedRoutines::Delay: the finished callback is required".
template <typename Function>
void Require(const Function& function, const char* member, const char* what)
{
    if (!function)
    {
        throw Engine::NullReferenceError(std::string("TimedRoutines::") + member + ": the " + what +
                                         " is required");
    }
}

// The value routines: each step hands the interpolated value to `changed`; the finish hands over the end value.
template <typename T, typename ValueCallback>
Engine::Routine LerpValue(const char* member, T start, T end, Shape shape, ValueCallback changed,
                          ValueCallback finished)
{
    Require(changed, member, "value callback");
    const bool clamp = shape.clamp;
    return OverTime(
        std::move(shape),
        [=, changed = std::move(changed)](float factor) {
            changed(Interpolate(start, end, factor, clamp));
            return true;
        },
        [end, finished = std::move(finished)] {
            if (finished)
            {
                // The exact end value, which the last `changed` call need not have passed on:
                // unclamped, or with a curve that does not end at 1, that call can carry something
                // else.
                finished(end);
            }
        });
}

Colour WithAlpha(Colour colour, float alpha)
{
    colour.a = alpha;
    return colour;
}

// A transform is held through its object, so that a destroyed target reads as gone instead of dangling.
Engine::Ref<Engine::SceneObject> Hold(Engine::Transform& transform)
{
    return Engine::Ref<Engine::SceneObject>(&transform.GetSceneObject());
}

enum class TransformChannel
{
    Position,
    LocalPosition,
    LocalScale,
};

void Apply(Engine::Transform& transform, TransformChannel channel, const Vector3& value)
{
    switch (channel)
    {
    case TransformChannel::Position:
        transform.SetPosition(value);
        break;
    case TransformChannel::LocalPosition:
        transform.SetLocalPosition(value);
        break;
    case TransformChannel::LocalScale:
        transform.SetLocalScale(value);
        break;
    }
}

Engine::Routine TransformTo(Engine::Transform& transform, TransformChannel channel, Vector3 from, Vector3 to,
                            Shape shape, TimedRoutines::Callback finishedCallback)
{
    const bool clamp = shape.clamp;
    return OverTime(
        std::move(shape),
        [target = Hold(transform), channel, from, to, clamp](float factor) {
            if (target.IsNone())
            {
                return false;
            }
            Apply(target->GetTransform(), channel, Interpolate(from, to, factor, clamp));
            return true;
        },
        [target = Hold(transform), channel, to, finishedCallback = std::move(finishedCallback)] {
            if (target.IsNone())
            {
                return;
            }
            // Writes the target value exactly, which corrects an unclamped last step past the end
            // or a curve that does not finish at 1, and does so before the callback can look at
            // the transform.
            Apply(target->GetTransform(), channel, to);
            Call(finishedCallback);
        });
}

// Each step blends what `endMat` sets; textures are not blended.
void BlendTowards(Engine::Material& material, const Engine::Material& endMat, float t)
{
    // Starts from the material's current value and not from a stored start, so steps build on each
    // other: a float going from 0 to 1 with t of 0.5 and then 0.75 reads 0.5 and then 0.875.
    // Properties that `endMat` does not list are left alone.
    for (const Engine::MaterialProperty& property : endMat.Properties())
    {
        switch (property.type)
        {
        case Engine::ShaderPropertyType::Float:
            material.SetFloat(property.name, Engine::Maths::Lerp(material.GetFloat(property.name), property.value.x, t));
            break;
        case Engine::ShaderPropertyType::Rgba:
            material.SetColour(property.name, Engine::Maths::Lerp(material.GetColour(property.name), property.value, t));
            break;
        case Engine::ShaderPropertyType::Vector:
        {
            const Engine::Vector4 current = material.GetVector(property.name);
            material.SetVector(property.name, current + (property.value - current) * Engine::Maths::Clamp01(t));
            break;
        }
        case Engine::ShaderPropertyType::Texture:
            break;
        }
    }
}

Engine::Routine RotateSteps(Engine::Ref<Engine::SceneObject> target, Vector3 targetRot, float rotationSpeed,
                            OptionalCurve curve, TimedRoutines::Callback finishedCallback)
{
    if (target.IsNone())
    {
        co_return;
    }
    const Quaternion start = target->GetTransform().Rotation();
    const Quaternion end = Engine::Maths::Euler(targetRot);
    float t = 0.0f;
    // `rotationSpeed` is the share of the whole turn made per second, whatever the angle: 2
    // finishes in about half a second. It has to be above 0, or `t` never reaches 1 and the
    // routine runs on for as long as its target exists.
    while (t < 1.0f)
    {
        target->GetTransform().SetRotation(Engine::Maths::Slerp(start, end, curve ? curve->Evaluate(t) : t));
        co_await Engine::NextFrame();
        if (target.IsNone())
        {
            co_return;
        }
        t += FrameTime() * rotationSpeed;
    }
    // The loop stops without showing a `t` of 1 or above, so the end rotation is set here.
    target->GetTransform().SetRotation(end);
    Call(finishedCallback);
}

Engine::Routine RotateOverTimeSteps(Engine::Ref<Engine::SceneObject> target, Vector3 targetRot, Shape shape,
                                    TimedRoutines::Callback finishedCallback)
{
    if (target.IsNone())
    {
        co_return;
    }
    const Quaternion start = target->GetTransform().Rotation();
    const Quaternion end = Engine::Maths::Euler(targetRot);
    Quaternion last = Engine::Maths::Identity();
    float elapsed = 0.0f;
    while (elapsed <= shape.duration)
    {
        elapsed += FrameTime();
        last = Nlerp(start, end, Factor(shape, elapsed), shape.clamp);
        target->GetTransform().SetRotation(last);
        co_await Engine::NextFrame();
        if (target.IsNone())
        {
            co_return;
        }
    }
    // Writes the last blended rotation once more, not `end`: unclamped, or with a curve that ends
    // elsewhere, the object stays where the last step put it.
    target->GetTransform().SetRotation(last);
    Call(finishedCallback);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Waits

namespace
{
Engine::Routine DelaySteps(float delayInSeconds, bool realTime, TimedRoutines::Callback finishedCallback)
{
    if (realTime)
    {
        co_await Engine::WaitForRealSeconds(delayInSeconds);
    }
    else
    {
        co_await Engine::WaitForSeconds(delayInSeconds);
    }
    // Called without a test because both callers have already required it.
    finishedCallback();
}
} // namespace

Engine::Routine TimedRoutines::Delay(float delayInSeconds, Callback finishedCallback)
{
    Require(finishedCallback, "Delay", "finished callback");
    return DelaySteps(delayInSeconds, false, std::move(finishedCallback));
}

Engine::Routine TimedRoutines::DelayRealTime(float delayInSeconds, Callback finishedCallback)
{
    Require(finishedCallback, "DelayRealTime", "finished callback");
    return DelaySteps(delayInSeconds, true, std::move(finishedCallback));
}

// ---------------------------------------------------------------------------------------------------------------
// Transforms

Engine::Routine TimedRoutines::MoveTo(Engine::Transform& transform, Vector3 origin, Vector3 target, float duration,
                                      OptionalCurve curve, Callback finishedCallback, bool clamp)
{
    // The motion starts from `origin`, whatever the current position. With origin 0, target 10,
    // duration 1 and frames of 0.1 the first step already shows 1, because OverTime adds the
    // frame's time before stepping.
    return TransformTo(transform, TransformChannel::Position, origin, target, {duration, std::move(curve), clamp},
                       std::move(finishedCallback));
}

Engine::Routine TimedRoutines::MoveToLocal(Engine::Transform& transform, Vector3 origin, Vector3 target,
                                           float duration, OptionalCurve curve, Callback finishedCallback, bool clamp)
{
    return TransformTo(transform, TransformChannel::LocalPosition, origin, target,
                       {duration, std::move(curve), clamp}, std::move(finishedCallback));
}

Engine::Routine TimedRoutines::ScaleTo(Engine::Transform& transform, Vector3 startScale, Vector3 endScale,
                                       float duration, OptionalCurve curve, Callback finishedCallback, bool clamp)
{
    return TransformTo(transform, TransformChannel::LocalScale, startScale, endScale,
                       {duration, std::move(curve), clamp}, std::move(finishedCallback));
}

// ---------------------------------------------------------------------------------------------------------------
// Values

Engine::Routine TimedRoutines::LerpFloat(float startValue, float endValue, float duration,
                                         FloatCallback valueChangedCallback, FloatCallback finishedCallback,
                                         OptionalCurve curve, bool clamp)
{
    return LerpValue("LerpFloat", startValue, endValue, {duration, std::move(curve), clamp},
                     std::move(valueChangedCallback), std::move(finishedCallback));
}

// The curve comes before the finished callback here and in LerpColour, but after it in LerpFloat.
Engine::Routine TimedRoutines::LerpVector(Vector3 startValue, Vector3 endValue, float duration,
                                          VectorCallback valueChangedCallback, OptionalCurve curve,
                                          VectorCallback finishedCallback, bool clamp)
{
    return LerpValue("LerpVector", startValue, endValue, {duration, std::move(curve), clamp},
                     std::move(valueChangedCallback), std::move(finishedCallback));
}

Engine::Routine TimedRoutines::LerpColour(Colour startColour, Colour endColour, float duration,
                                          ColourCallback valueChangedCallback, OptionalCurve curve,
                                          ColourCallback finishedCallback, bool clamp)
{
    return LerpValue("LerpColour", startColour, endColour, {duration, std::move(curve), clamp},
                     std::move(valueChangedCallback), std::move(finishedCallback));
}

// ---------------------------------------------------------------------------------------------------------------
// Colours of things

Engine::Routine TimedRoutines::LerpImageColour(Engine::UI::Image& image, Colour startColour, Colour endColour,
                                               float duration, OptionalCurve curve, Callback finishedCallback,
                                               bool clamp)
{
    Engine::Ref<Engine::UI::Image> target(&image);
    return OverTime(
        {duration, std::move(curve), clamp},
        [=](float factor) {
            if (target.IsNone())
            {
                return false;
            }
            target->SetColour(Interpolate(startColour, endColour, factor, clamp));
            return true;
        },
        [target, finishedCallback = std::move(finishedCallback)] {
            // The end colour is not written here: what stays is the last step's colour, which is
            // `endColour` when clamped and without a curve.
            if (!target.IsNone())
            {
                Call(finishedCallback);
            }
        });
}

Engine::Routine TimedRoutines::LerpSpriteColour(Engine::SpriteRenderer& sprite, Colour startColour, Colour endColour,
                                                float duration, OptionalCurve curve, Callback finishedCallback,
                                                bool clamp)
{
    Engine::Ref<Engine::SpriteRenderer> target(&sprite);
    return OverTime(
        {duration, std::move(curve), clamp},
        [=](float factor) {
            if (target.IsNone())
            {
                return false;
            }
            target->SetColour(Interpolate(startColour, endColour, factor, clamp));
            return true;
        },
        [target, finishedCallback = std::move(finishedCallback)] {
            if (!target.IsNone())
            {
                Call(finishedCallback);
            }
        });
}

Engine::Routine TimedRoutines::LerpMaterialColour(std::shared_ptr<Engine::Material> material, Colour startColour,
                                                  Colour endColour, float duration, OptionalCurve curve,
                                                  Callback finishedCallback, bool clamp)
{
    if (material == nullptr)
    {
        throw Engine::NullReferenceError("TimedRoutines::LerpMaterialColour: the material is none");
    }
    return OverTime(
        {duration, std::move(curve), clamp},
        [=](float factor) {
            // The lambda's copy of the shared pointer keeps the material alive, so there is
            // nothing to test and the routine runs its full length even if no renderer uses the
            // material any more.
            material->SetColour(Interpolate(startColour, endColour, factor, clamp));
            return true;
        },
        [finishedCallback = std::move(finishedCallback)] { Call(finishedCallback); });
}

Engine::Routine TimedRoutines::LerpRendererColour(Engine::MeshRenderer& renderer, Colour startColour,
                                                  Colour endColour, float duration, OptionalCurve curve,
                                                  Callback finishedCallback, bool clamp)
{
    // The material is fetched once, at the call: the renderer itself is not held, so its
    // destruction does not stop the blend, and a material assigned to it later is not touched.
    return LerpMaterialColour(renderer.Material(), startColour, endColour, duration, std::move(curve),
                              std::move(finishedCallback), clamp);
}

Engine::Routine TimedRoutines::LerpAlpha(Engine::SpriteRenderer& target, float startAlpha, float endAlpha,
                                         float duration, OptionalCurve curve, Callback finishedCallback, bool clamp)
{
    // Read once, at the call. Both end colours share this red, green and blue, so only alpha
    // moves, but each step writes the whole colour and overrides a tint set meanwhile.
    const Colour current = target.GetColour();
    return LerpSpriteColour(target, WithAlpha(current, startAlpha), WithAlpha(current, endAlpha), duration,
                            std::move(curve), std::move(finishedCallback), clamp);
}

Engine::Routine TimedRoutines::LerpAlpha(Engine::UI::Image& target, float startAlpha, float endAlpha, float duration,
                                         OptionalCurve curve, Callback finishedCallback, bool clamp)
{
    const Colour current = target.GetColour();
    return LerpImageColour(target, WithAlpha(current, startAlpha), WithAlpha(current, endAlpha), duration,
                           std::move(curve), std::move(finishedCallback), clamp);
}

Engine::Routine TimedRoutines::LerpAlpha(std::shared_ptr<Engine::Material> target, float startAlpha, float endAlpha,
                                         float duration, OptionalCurve curve, Callback finishedCallback, bool clamp)
{
    if (target == nullptr)
    {
        throw Engine::NullReferenceError("TimedRoutines::LerpAlpha: the material is none");
    }
    const Colour current = target->GetColour();
    return LerpMaterialColour(std::move(target), WithAlpha(current, startAlpha), WithAlpha(current, endAlpha),
                              duration, std::move(curve), std::move(finishedCallback), clamp);
}

Engine::Routine TimedRoutines::LerpAlpha(Engine::MeshRenderer& target, float startAlpha, float endAlpha,
                                         float duration, OptionalCurve curve, Callback finishedCallback, bool clamp)
{
    return LerpAlpha(target.Material(), startAlpha, endAlpha, duration, std::move(curve),
                     std::move(finishedCallback), clamp);
}

Engine::Routine TimedRoutines::LerpSkinnedMeshMaterial(Engine::MeshRenderer& mesh,
                                                       std::shared_ptr<Engine::Material> endMat, float duration,
                                                       MaterialCallback valueChangedCallback, OptionalCurve curve,
                                                       MaterialCallback finishedCallback)
{
    Require(valueChangedCallback, "LerpSkinnedMeshMaterial", "value callback");
    if (endMat == nullptr)
    {
        throw Engine::NullReferenceError("TimedRoutines::LerpSkinnedMeshMaterial: the end material is none");
    }
    Engine::Ref<Engine::MeshRenderer> target(&mesh);
    // The blend is always clamped, whatever the curve gives.
    return OverTime(
        {duration, std::move(curve), true},
        [target, endMat, valueChangedCallback = std::move(valueChangedCallback)](float factor) {
            if (target.IsNone())
            {
                return false;
            }
            // Asked for at each step, so a material swapped in while the routine runs is the one
            // blended from then on.
            const std::shared_ptr<Engine::Material>& instance = target->Material();
            BlendTowards(*instance, *endMat, factor);
            valueChangedCallback(instance);
            return true;
        },
        [target, endMat, finishedCallback = std::move(finishedCallback)] {
            if (!target.IsNone() && finishedCallback)
            {
                // Hands over `endMat` itself, not the blended instance; nothing here assigns it to
                // the renderer.
                finishedCallback(endMat);
            }
        });
}

// ---------------------------------------------------------------------------------------------------------------
// Rotations

Engine::Routine TimedRoutines::Rotate(Engine::Transform& transform, Vector3 targetRot, float rotationSpeed,
                                      OptionalCurve curve, Callback finishedCallback)
{
    // The transform is turned into a Ref before the coroutine is created, because a coroutine
    // taking the reference would keep only that reference, which could dangle after a wait.
    return RotateSteps(Hold(transform), targetRot, rotationSpeed, std::move(curve), std::move(finishedCallback));
}

Engine::Routine TimedRoutines::RotateOverTime(Engine::Transform& transform, Vector3 targetRot, float duration,
                                              OptionalCurve curve, Callback finishedCallback, bool clamp)
{
    return RotateOverTimeSteps(Hold(transform), targetRot, {duration, std::move(curve), clamp},
                               std::move(finishedCallback));
}

} // namespace VLGameplay
