/*
 * Reads animation clips from JSON, writes them back, and offers the calls that build a clip in
 * code. LoadFile hands the whole text to FromJson, which parses it and lets ReadClip check each
 * field; a bad field throws ClipFileError through Fail, and FromJson turns that into a logged
 * result without a clip. ReadClip builds through the same AddCurve and AddEvent as other callers.
 * Those assert on bad arguments, so the reader tests the same conditions first and reports them as
 * errors in the file.
 */
#include "Engine/Animation/AnimationClip.h"

#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Engine
{

namespace
{

using Json = nlohmann::ordered_json;

constexpr std::string_view FIELD_PREFIX = "field:";

// Compares the whole text after the dot, so "X", "xy" and an empty text all give -1.
int AxisIndex(std::string_view letter)
{
    if (letter == "x")
    {
        return 0;
    }
    if (letter == "y")
    {
        return 1;
    }
    if (letter == "z")
    {
        return 2;
    }
    return -1;
}

// Both spellings lead to the same index: "y" and "g" are 1, "w" and "a" are 3.
int ElementIndex(std::string_view letter)
{
    constexpr std::string_view XYZW[] = {"x", "y", "z", "w"};
    constexpr std::string_view RGBA[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i)
    {
        if (letter == XYZW[i] || letter == RGBA[i])
        {
            return i;
        }
    }
    return -1;
}

// A broken file: where (the field's path in the document) and what. Thrown inside the reader only.
struct ClipFileError
{
    std::string field;
    std::string problem;
};

// Being noreturn, it lets Require dereference after its null test and lets ReadTangentMode end
// without a return. Call it only below ReadClip, since the handler in FromJson is what catches the
// exception.
[[noreturn]] void Fail(std::string field, std::string problem)
{
    throw ClipFileError{std::move(field), std::move(problem)};
}

std::string Describe(const Json& value)
{
    switch (value.type())
    {
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::null:
        return "null";
    // The library has separate types for signed, unsigned and floating-point numbers; a message
    // calls them all "a number".
    default:
        return value.is_number() ? "a number" : std::string(value.type_name());
    }
}

// Refuses names outside the list, so that a misspelt optional field such as "lop" is reported
// instead of silently leaving the default in force. A new field in the format has to be added to
// the caller's list as well.
void CheckFields(const Json& object, const std::string& where, std::initializer_list<std::string_view> known)
{
    for (const auto& [key, value] : object.items())
    {
        if (std::find(known.begin(), known.end(), key) == known.end())
        {
            Fail(where.empty() ? key : where + "." + key, "unknown field");
        }
    }
}

// Joins "curves[0]" and "keys" to "curves[0].keys"; at the top level, where the path is empty, the
// key stands alone.
std::string FieldPath(const std::string& where, std::string_view key)
{
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

// Null means that the key is absent. A key whose value is JSON null is found, so "name": null
// fails later as "expected a string, found null" rather than passing as left out. The pointer
// leads into the object and lives no longer than it does.
const Json* Find(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

float ReadNumber(const Json& value, const std::string& field)
{
    if (!value.is_number())
    {
        Fail(field, fmt::format("expected a number, found {}", Describe(value)));
    }
    const double number = value.get<double>();
    const auto single = static_cast<float>(number);
    // The test is made on the float, not the double: 1e39 is a valid double but becomes infinite
    // as a float, and would otherwise get into the curves.
    if (!std::isfinite(single))
    {
        Fail(field, fmt::format("{} is too large", number));
    }
    return single;
}

// JSON has no literal for infinity, so infinite tangents are written as the words "inf" and
// "-inf"; TangentJson writes the same two.
float ReadTangent(const Json& value, const std::string& field)
{
    if (value.is_string())
    {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "inf")
        {
            return Curve::STEP_TANGENT;
        }
        if (text == "-inf")
        {
            return -Curve::STEP_TANGENT;
        }
        Fail(field, fmt::format("expected a number, \"inf\" or \"-inf\", found \"{}\"", text));
    }
    return ReadNumber(value, field);
}

std::string ReadString(const Json& value, const std::string& field)
{
    if (!value.is_string())
    {
        Fail(field, fmt::format("expected a string, found {}", Describe(value)));
    }
    return value.get<std::string>();
}

// Strict: neither 1 nor "true" is taken for a boolean.
bool ReadBool(const Json& value, const std::string& field)
{
    if (!value.is_boolean())
    {
        Fail(field, fmt::format("expected true or false, found {}", Describe(value)));
    }
    return value.get<bool>();
}

const Json& Require(const Json& object, std::string_view key, const std::string& where)
{
    const Json* value = Find(object, key);
    if (value == nullptr)
    {
        Fail(FieldPath(where, key), "missing");
    }
    return *value;
}

const Json& RequireArray(const Json& value, const std::string& field)
{
    if (!value.is_array())
    {
        Fail(field, fmt::format("expected an array, found {}", Describe(value)));
    }
    return value;
}

const Json& RequireObject(const Json& value, const std::string& field)
{
    if (!value.is_object())
    {
        // The root has an empty path, which would leave the message without a place, so it gets a
        // name here.
        Fail(field.empty() ? "(top level)" : field, fmt::format("expected an object, found {}", Describe(value)));
    }
    return value;
}

TangentMode ReadTangentMode(const Json& value, const std::string& field)
{
    const std::string name = ReadString(value, field);
    if (name == "linear")
    {
        return TangentMode::Linear;
    }
    if (name == "smooth")
    {
        return TangentMode::Smooth;
    }
    if (name == "flat")
    {
        return TangentMode::Flat;
    }
    if (name == "step")
    {
        return TangentMode::Step;
    }
    Fail(field, fmt::format("unknown tangents \"{}\" (linear, smooth, flat or step)", name));
}

// Builds a curve from the JSON keys in three steps: collect points and optional tangents, let the
// tangent mode make the keyframes, then put the explicit tangents back over the computed ones.
Curve ReadCurve(const Json& curveJson, const std::string& where)
{
    // Find is asked first because operator[] on a const JSON object requires the key to exist.
    // Without "tangents" the mode is linear.
    const TangentMode mode = Find(curveJson, "tangents") != nullptr
                                 ? ReadTangentMode(curveJson["tangents"], where + ".tangents")
                                 : TangentMode::Linear;
    const Json& keys = RequireArray(Require(curveJson, "keys", where), where + ".keys");

    // Keys without tangents take them from the mode over all the curve's points; keys with tangents keep theirs.
    std::vector<Vector2> points;
    std::vector<std::optional<std::pair<float, float>>> tangents;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const std::string field = fmt::format("{}.keys[{}]", where, i);
        const Json& key = keys[i];
        // Tangents come as a pair or not at all, so a key with three numbers is refused.
        if (!key.is_array() || (key.size() != 2 && key.size() != 4))
        {
            Fail(field, "expected [time, value] or [time, value, inTangent, outTangent]");
        }
        points.emplace_back(ReadNumber(key[0], field + "[0]"), ReadNumber(key[1], field + "[1]"));
        if (key.size() == 4)
        {
            tangents.emplace_back(std::pair{ReadTangent(key[2], field + "[2]"), ReadTangent(key[3], field + "[3]")});
        }
        else
        {
            // An empty entry keeps this list in step with points, which the sorting below relies
            // on.
            tangents.emplace_back();
        }
    }

    // FromPoints sorts stably by time; sort the tangents the same way so that they stay with their keys.
    std::vector<size_t> order(points.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        order[i] = i;
    }
    // Keys given at times 0.5, 0 and 1 yield the order 1, 0, 2, so the first sorted keyframe looks
    // up the tangents of the second key in the file.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return points[a].x < points[b].x; });
    std::vector<Keyframe> made = Curve::FromPoints(points, mode).Keys();
    for (size_t i = 0; i < made.size(); ++i)
    {
        if (const auto& own = tangents[order[i]]; own.has_value())
        {
            made[i].inTangent = own->first;
            made[i].outTangent = own->second;
        }
    }
    return Curve(std::move(made));
}

// Checks and builds in one pass, throwing at the first problem, so a caller gets either a complete
// clip or none. The length is read before the events because their times are checked against it.
std::shared_ptr<AnimationClip> ReadClip(const Json& root, std::string_view defaultName)
{
    RequireObject(root, "");
    CheckFields(root, "", {"name", "length", "loop", "curves", "events"});

    // The default name applies only when the field is absent; a name given as empty text is kept.
    const std::string name =
        Find(root, "name") != nullptr ? ReadString(root["name"], "name") : std::string(defaultName);
    const float length = ReadNumber(Require(root, "length", ""), "length");
    if (length < 0.0f)
    {
        Fail("length", fmt::format("must be zero or more, found {}", length));
    }
    const bool loop = Find(root, "loop") != nullptr && ReadBool(root["loop"], "loop");
    auto clip = std::make_shared<AnimationClip>(name, length, loop);

    if (const Json* curves = Find(root, "curves"); curves != nullptr)
    {
        RequireArray(*curves, "curves");
        for (size_t i = 0; i < curves->size(); ++i)
        {
            const std::string where = fmt::format("curves[{}]", i);
            const Json& curveJson = RequireObject((*curves)[i], where);
            CheckFields(curveJson, where, {"path", "property", "tangents", "keys"});
            const std::string path =
                Find(curveJson, "path") != nullptr ? ReadString(curveJson["path"], where + ".path") : "";
            const std::string property = ReadString(Require(curveJson, "property", where), where + ".property");
            const std::optional<AnimatedProperty> target = AnimatedProperty::Parse(property);
            if (!target.has_value())
            {
                Fail(where + ".property", fmt::format("unknown property \"{}\"", property));
            }
            // AddCurve would quietly replace the earlier curve, so a duplicate in a file has to be
            // caught here. Parsed targets are compared rather than texts: "field:tint.x" and
            // "field:tint.r" clash.
            for (const CurveBinding& earlier : clip->Curves())
            {
                if (earlier.path == path && earlier.target == *target)
                {
                    Fail(where, "a second curve on the same path and property");
                }
            }
            clip->AddCurve(path, property, ReadCurve(curveJson, where));
        }
    }

    if (const Json* events = Find(root, "events"); events != nullptr)
    {
        RequireArray(*events, "events");
        for (size_t i = 0; i < events->size(); ++i)
        {
            const std::string where = fmt::format("events[{}]", i);
            const Json& eventJson = RequireObject((*events)[i], where);
            CheckFields(eventJson, where, {"time", "method"});
            const float time = ReadNumber(Require(eventJson, "time", where), where + ".time");
            // Both ends are allowed: in a clip of length 2, an event at 2 is accepted and one at
            // 2.5 is refused.
            if (time < 0.0f || time > length)
            {
                Fail(where + ".time", fmt::format("{} is outside the clip (0 to {})", time, length));
            }
            std::string method = ReadString(Require(eventJson, "method", where), where + ".method");
            if (method.empty())
            {
                Fail(where + ".method", "must name a method");
            }
            clip->AddEvent(time, std::move(method));
        }
    }
    return clip;
}

// The counterpart of ReadTangent. Infinite values have to become words, since the JSON library
// would write an infinite number as null, which could not be read back.
Json TangentJson(float tangent)
{
    if (std::isinf(tangent))
    {
        return tangent > 0.0f ? "inf" : "-inf";
    }
    return static_cast<double>(tangent);
}

// Puts the same message in the log and in the result, so callers need not log it again.
AnimationClip::LoadResult Failure(std::string message)
{
    Log::Error(message);
    return {.clip = nullptr, .error = std::move(message)};
}

} // namespace

// Turns a property text into a kind plus an element index, or into nothing when the text is not
// understood. The index stays -1 for a field that is animated as a whole.
std::optional<AnimatedProperty> AnimatedProperty::Parse(std::string_view property)
{
    using enum Kind;
    if (property == "active")
    {
        return AnimatedProperty{.kind = Active};
    }
    if (property.starts_with(FIELD_PREFIX))
    {
        std::string_view name = property.substr(FIELD_PREFIX.size());
        int element = -1;
        // The last dot counts, so "field:outline.width.y" is element 1 of "outline.width". A
        // dotted name must therefore end in an element letter: "field:outline.width" is refused.
        if (const size_t dot = name.rfind('.'); dot != std::string_view::npos)
        {
            element = ElementIndex(name.substr(dot + 1));
            if (element < 0)
            {
                return std::nullopt;
            }
            name = name.substr(0, dot);
        }
        // Catches both "field:" and "field:.x", which name no field.
        if (name.empty())
        {
            return std::nullopt;
        }
        return AnimatedProperty{.kind = Field, .field = std::string(name), .element = element};
    }
    // Here the first dot counts, so "position.x.y" leaves "x.y" as the axis and is refused.
    // Rotation takes x, y and z only, like the other two groups.
    const size_t dot = property.find('.');
    if (dot == std::string_view::npos)
    {
        return std::nullopt;
    }
    const std::string_view group = property.substr(0, dot);
    const int axis = AxisIndex(property.substr(dot + 1));
    if (axis < 0)
    {
        return std::nullopt;
    }
    if (group == "position")
    {
        return AnimatedProperty{.kind = Position, .element = axis};
    }
    if (group == "rotation")
    {
        return AnimatedProperty{.kind = Rotation, .element = axis};
    }
    if (group == "scale")
    {
        return AnimatedProperty{.kind = Scale, .element = axis};
    }
    return std::nullopt;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : m_name(std::move(name)), m_length(length), m_loop(loop)
{
    SCOOPS_ASSERT(length >= 0.0f, "an animation clip cannot have a negative length");
}

// Adds a curve, or replaces the one already bound to the same path and target, so a clip holds at
// most one curve for each. A replaced binding keeps its place in the list and its first property
// text.
AnimationClip& AnimationClip::AddCurve(std::string path, std::string_view property, Curve curve)
{
    const std::optional<AnimatedProperty> target = AnimatedProperty::Parse(property);
    SCOOPS_ASSERT(target.has_value(), "unknown animated property (see the list in AnimationClip.h)");
    for (CurveBinding& existing : m_curves)
    {
        if (existing.path == path && existing.target == *target)
        {
            existing.curve = std::move(curve);
            return *this;
        }
    }
    m_curves.push_back(
        {.path = std::move(path), .property = std::string(property), .target = *target, .curve = std::move(curve)});
    return *this;
}

// Gives the curves to the elements in order: three curves on "position" become position.x,
// position.y and position.z. A fourth would trip the assertion in AddCurve, because "position.w"
// is not a property.
AnimationClip& AnimationClip::AddCurves(const std::string& path, std::string_view property,
                                        std::initializer_list<Curve> curves)
{
    constexpr std::string_view ELEMENTS[] = {".x", ".y", ".z", ".w"};
    SCOOPS_ASSERT(curves.size() <= 4, "a property has at most four elements");
    size_t element = 0;
    for (const Curve& curve : curves)
    {
        AddCurve(path, std::string(property) + std::string(ELEMENTS[element++]), curve);
    }
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string method)
{
    SCOOPS_ASSERT(time >= 0.0f && time <= m_length, "an animation event must lie inside its clip");
    // upper_bound keeps the events sorted by time and puts a new one behind those with an equal
    // time, so events at the same moment stay in the order in which they were added.
    const auto at = std::upper_bound(m_events.begin(), m_events.end(), time,
                                     [](float t, const AnimationEvent& event) { return t < event.time; });
    m_events.insert(at, AnimationEvent{.time = time, .method = std::move(method)});
    return *this;
}

AnimationClip::LoadResult AnimationClip::LoadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return Failure(fmt::format("animation clip '{}': cannot open the file", path));
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
    {
        return Failure(fmt::format("animation clip '{}': cannot read the file", path));
    }
    // An empty file gets this far with an empty text and is then reported as invalid JSON. The
    // path serves both as the source in messages and as the base of the default clip name.
    return FromJson(text.str(), path);
}

AnimationClip::LoadResult AnimationClip::FromJson(std::string_view text, std::string_view sourceName)
{
    Json root;
    try
    {
        root = Json::parse(text);
    }
    catch (const Json::parse_error& error)
    {
        return Failure(fmt::format("animation clip '{}': not valid JSON: {}", sourceName, error.what()));
    }
    // Separate from the parsing above, so that a syntax error and a wrong field get different
    // messages.
    try
    {
        // A clip without a name of its own is named after its file.
        return {.clip = ReadClip(root, std::filesystem::path(sourceName).stem().string()), .error = {}};
    }
    catch (const ClipFileError& error)
    {
        return Failure(fmt::format("animation clip '{}': field '{}': {}", sourceName, error.field, error.problem));
    }
}

// Writes a form that FromJson accepts. Each key carries both of its tangents, so the tangent mode
// need not be stored: on reading, explicit tangents replace whatever the default mode computes.
std::string AnimationClip::ToJson() const
{
    Json root;
    root["name"] = m_name;
    // Widening a float to double is exact, so narrowing it again on reading gives back the same
    // float, though 0.1 appears with more digits in the file.
    root["length"] = static_cast<double>(m_length);
    root["loop"] = m_loop;
    // Starts as an explicit array because a default Json is null: a clip without curves would
    // otherwise write null, which RequireArray refuses. The events below need the same.
    Json curves = Json::array();
    for (const CurveBinding& binding : m_curves)
    {
        Json keys = Json::array();
        for (const Keyframe& key : binding.curve.Keys())
        {
            keys.push_back(Json::array({static_cast<double>(key.time), static_cast<double>(key.value),
                                        TangentJson(key.inTangent), TangentJson(key.outTangent)}));
        }
        Json curve;
        curve["path"] = binding.path;
        curve["property"] = binding.property;
        curve["keys"] = std::move(keys);
        curves.push_back(std::move(curve));
    }
    root["curves"] = std::move(curves);
    Json events = Json::array();
    for (const AnimationEvent& event : m_events)
    {
        Json eventJson;
        eventJson["time"] = static_cast<double>(event.time);
        eventJson["method"] = event.method;
        events.push_back(std::move(eventJson));
    }
    root["events"] = std::move(events);
    return root.dump(2);
}

bool AnimationClip::SaveFile(const std::string& path) const
{
    // Opening truncates the file, so if a later write fails the previous contents are already
    // gone.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ToJson() << '\n';
    // Closed before the test, because buffered data may reach the disk only now and a failure
    // would show only afterwards. A failed open is caught by the same test, since the stream stays
    // in its failed state.
    file.close();
    if (!file)
    {
        Log::Error("animation clip '{}': cannot write the file", path);
        return false;
    }
    return true;
}

} // namespace Engine
