// An animation clip: a length, a loop flag, curves on named properties of the animated object and its children,
// and events that call a named method at a time. Clips are data (JSON files) and can also be built in code.
//
// A curve is bound by a path and a property. The path names a child of the animated object the way
// Transform::Find takes it ("Arm/Hand"), "" for the animated object itself. The property is one of:
//   "position.x" "position.y" "position.z"   the local position
//   "rotation.x" "rotation.y" "rotation.z"   the local rotation as Euler degrees (applied about z, then x, then y)
//   "scale.x" "scale.y" "scale.z"            the local scale
//   "active"                                 the object's own active flag: a value above 0.5 is active
//   "field:NAME"                             a float, int (rounded half to even) or bool (above 0.5) field that a
//                                            component exposed under NAME with Component::ExposeField
//   "field:NAME.E"                           one element E of a vector field: x y z w, or r g b a for colours.
//                                            A Quaternion field is driven as Euler degrees on x, y and z.
// Axes and elements that no curve drives keep whatever value they have.
//
// The file format. "name" (default: the file name without folder and extension), "loop", "curves", "events",
// "path" (default "") and "tangents" may be left out. A key is [time, value] or [time, value, inTangent,
// outTangent]; keys without tangents take them from the curve's "tangents": "linear" (the default), "smooth",
// "flat" or "step". A tangent may be "inf" or "-inf" (a step). Unknown fields are errors, so that a misspelt name
// never goes unnoticed.
//   {
//     "name": "PlaceScoop", "length": 1.5, "loop": false,
//     "curves": [
//       { "path": "", "property": "field:m_scoopBlend", "tangents": "flat", "keys": [[0, 0], [0.4, 1]] },
//       { "path": "Scoop", "property": "rotation.y", "keys": [[0, 0, 0, 0], [1.5, -180, 0, 0]] }
//     ],
//     "events": [ { "time": 0.8, "method": "AnimEventDropIceCream" } ]
//   }
#pragma once

#include "Engine/Animation/Curve.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

// What a curve's property name stands for, parsed once when the curve is added.
struct AnimatedProperty
{
    enum class Kind
    {
        Position,
        Rotation,
        Scale,
        Active,
        Field,
    };

    Kind kind = Kind::Position;
    std::string field; // the exposed field's name, for Kind::Field
    // The axis or element, 0..3; -1 for "active" and for a whole float, int or bool field.
    int element = -1;

    // Nothing for a name that is not one of those at the top of this file.
    static std::optional<AnimatedProperty> Parse(std::string_view property);

    friend bool operator==(const AnimatedProperty&, const AnimatedProperty&) = default;
};

struct CurveBinding
{
    std::string path;
    std::string property;
    AnimatedProperty target;
    Curve curve;

    friend bool operator==(const CurveBinding&, const CurveBinding&) = default;
};

struct AnimationEvent
{
    float time = 0.0f;
    std::string method;

    friend bool operator==(const AnimationEvent&, const AnimationEvent&) = default;
};

class AnimationClip
{
public:
    // What loading a clip file gave: the clip, or one message naming the file and the field (also logged).
    struct [[nodiscard]] LoadResult
    {
        std::shared_ptr<AnimationClip> clip;
        std::string error;

        bool Ok() const { return clip != nullptr; }
        explicit operator bool() const { return Ok(); }
    };

    // A negative length is a programmer error.
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& Name() const { return m_name; }
    float Length() const { return m_length; }
    bool IsLooping() const { return m_loop; }
    void SetLooping(bool loop) { m_loop = loop; }

    // Curves added in code must name a property from the list at the top of this file (a programmer error
    // otherwise). A second curve on the same path and property replaces the first.
    AnimationClip& AddCurve(std::string path, std::string_view property, Curve curve);
    // One curve per element, in the order x, y, z, w: AddCurves("", "position", {x, y, z}).
    AnimationClip& AddCurves(const std::string& path, std::string_view property, std::initializer_list<Curve> curves);
    // An event inside the clip (0..length); events keep time order, those sharing a time the order they came in.
    AnimationClip& AddEvent(float time, std::string method);

    const std::vector<CurveBinding>& Curves() const { return m_curves; }
    const std::vector<AnimationEvent>& Events() const { return m_events; }

    [[nodiscard]] static LoadResult LoadFile(const std::string& path);
    // `sourceName` names the text in messages (a file path, or what a test calls it).
    [[nodiscard]] static LoadResult FromJson(std::string_view text, std::string_view sourceName);
    std::string ToJson() const;
    // False (and one log line) when the file cannot be written.
    [[nodiscard]] bool SaveFile(const std::string& path) const;

    friend bool operator==(const AnimationClip&, const AnimationClip&) = default;

private:
    std::string m_name;
    float m_length = 0.0f;
    bool m_loop = false;
    std::vector<CurveBinding> m_curves;
    std::vector<AnimationEvent> m_events;
};

} // namespace Engine
