// One value of a save-data bucket: a 32-bit int, a 64-bit int, a 32-bit float, a bool, a string, none, a list of
// values or a table from string to value. Buckets hold their data as a table of these, and the framework's JSON
// reader and writer turn them into text and back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace VLCore
{

class SaveValue
{
public:
    using List = std::vector<SaveValue>;
    // Member order carries no meaning; a sorted table keeps written text the same from run to run.
    using Table = std::map<std::string, SaveValue, std::less<>>;

    enum class Kind
    {
        None,
        Int,
        Long,
        Float,
        Bool,
        String,
        List,
        Table,
    };

    SaveValue() = default; // none

    static SaveValue FromInt(std::int32_t value) { return Make<std::int32_t>(value); }
    static SaveValue FromLong(std::int64_t value) { return Make<std::int64_t>(value); }
    static SaveValue FromFloat(float value) { return Make<float>(value); }
    static SaveValue FromBool(bool value) { return Make<bool>(value); }
    static SaveValue FromString(std::string value) { return Make<std::string>(std::move(value)); }
    static SaveValue FromList(List value) { return Make<List>(std::move(value)); }
    static SaveValue FromTable(Table value) { return Make<Table>(std::move(value)); }

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    bool IsNone() const { return GetKind() == Kind::None; }
    static std::string_view KindName(Kind kind);

    // The held value when it is of exactly that kind, else nullptr.
    const std::int32_t* AsInt() const { return std::get_if<std::int32_t>(&m_value); }
    const std::int64_t* AsLong() const { return std::get_if<std::int64_t>(&m_value); }
    const float* AsFloat() const { return std::get_if<float>(&m_value); }
    const bool* AsBool() const { return std::get_if<bool>(&m_value); }
    const std::string* AsString() const { return std::get_if<std::string>(&m_value); }
    const List* AsList() const { return std::get_if<List>(&m_value); }
    const Table* AsTable() const { return std::get_if<Table>(&m_value); }
    List* AsList() { return std::get_if<List>(&m_value); }
    Table* AsTable() { return std::get_if<Table>(&m_value); }

    // As a 32-bit int: an int, a bool (1 or 0), or a whole-valued float inside the int range (a float written as
    // "2" reads back as the int 2, so the two must read alike). Nothing for any other value.
    std::optional<std::int32_t> ToInt32() const;
    // As a 32-bit float: any number, or text that reads as a number. Nothing for any other value.
    std::optional<float> ToFloat() const;

    // Parses decimal text as a float the way the stored format writes floats, "NaN", "Infinity" and "-Infinity"
    // included; surrounding spaces and a leading '+' are allowed. Out-of-range text gives the infinity or zero of
    // its sign. Nothing when the text is not a number.
    static std::optional<float> ParseFloat(std::string_view text);

    bool operator==(const SaveValue& other) const = default;

private:
    // Alternatives in the order of Kind.
    using Holder = std::variant<std::monostate, std::int32_t, std::int64_t, float, bool, std::string, List, Table>;
    template <typename T, typename Arg>
    static SaveValue Make(Arg&& value)
    {
        SaveValue made;
        made.m_value.template emplace<T>(std::forward<Arg>(value));
        return made;
    }

    Holder m_value;
};

} // namespace VLCore
