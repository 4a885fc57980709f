// The engine's object-to-JSON serialiser: plain objects to JSON text and back, for data that code wants to keep as
// text (a list or table held inside a save value, a small settings object). It knows numbers, bools, strings,
// lists of them (nested too) and objects that name their fields with a VisitFields function:
//
//     template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
//     {
//         visit("savedList", self.m_savedList);
//     }
//
// Non-finite floats, which JSON numbers cannot hold, travel as the strings "NaN", "Infinity" and "-Infinity".
// Reading is strict about kinds (text where a number belongs, a fraction where an int belongs, an int out of its
// type's range all fail); members that the text lacks keep the object's default, unknown members are ignored.
// It is not the save data's own JSON writer, whose exact output is part of the stored format.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine
{

class ObjectSerializer
{
public:
    class Error : public std::runtime_error
    {
    public:
        explicit Error(const std::string& what) : std::runtime_error(what) {}
    };

    // Compact JSON text of `object`. Invalid UTF-8 in strings is written as U+FFFD. Raises Error for a value it
    // cannot write.
    template <typename T>
    static std::string ToJson(const T& object)
    {
        return Dump(ToValue(object));
    }

    // The object that `text` describes. Raises Error when the text is not JSON or does not fit T.
    template <typename T>
    static T FromJson(std::string_view text)
    {
        T object{};
        FromValue(Parse(text), object);
        return object;
    }

    template <typename T>
    static nlohmann::json ToValue(const T& value);
    template <typename T>
    static void FromValue(const nlohmann::json& json, T& value);

private:
    struct FieldProbe
    {
        template <typename F>
        void operator()(std::string_view /*name*/, F& /*field*/) const
        {
        }
    };

    template <typename T>
    static constexpr bool IS_OBJECT = requires(T& object)
    {
        T::VisitFields(object, FieldProbe{});
    };
    template <typename T>
    static constexpr bool IsList()
    {
        if constexpr (requires { typename T::value_type; })
        {
            return std::is_same_v<T, std::vector<typename T::value_type>>;
        }
        else
        {
            return false;
        }
    }

    static std::string Dump(const nlohmann::json& json);
    static nlohmann::json Parse(std::string_view text);
    static nlohmann::json FloatValue(double value);
    static double ReadFloat(const nlohmann::json& json);
};

template <typename T>
nlohmann::json ObjectSerializer::ToValue(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return nlohmann::json(value);
    }
    else if constexpr (std::is_integral_v<T>)
    {
        if constexpr (std::is_signed_v<T>)
        {
            return nlohmann::json(static_cast<std::int64_t>(value));
        }
        else
        {
            return nlohmann::json(static_cast<std::uint64_t>(value));
        }
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        return FloatValue(static_cast<double>(value));
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        return nlohmann::json(value);
    }
    else if constexpr (IsList<T>())
    {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& element : value)
        {
            array.push_back(ToValue(element));
        }
        return array;
    }
    else if constexpr (IS_OBJECT<T>)
    {
        nlohmann::json object = nlohmann::json::object();
        // VisitFields hands out fields of a const object as const references.
        T::VisitFields(value, [&object](std::string_view name, const auto& field)
                       { object[std::string(name)] = ToValue(field); });
        return object;
    }
    else
    {
        static_assert(sizeof(T) == 0, "ObjectSerializer cannot write this type");
    }
}

template <typename T>
void ObjectSerializer::FromValue(const nlohmann::json& json, T& value)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        if (!json.is_boolean())
        {
            throw Error("expected true or false, found " + std::string(json.type_name()));
        }
        value = json.get<bool>();
    }
    else if constexpr (std::is_integral_v<T>)
    {
        if (json.is_number_unsigned())
        {
            const auto number = json.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            {
                throw Error("the integer " + std::to_string(number) + " is out of range");
            }
            value = static_cast<T>(number);
        }
        else if (json.is_number_integer())
        {
            const auto number = json.get<std::int64_t>();
            if (!std::in_range<T>(number))
            {
                throw Error("the integer " + std::to_string(number) + " is out of range");
            }
            value = static_cast<T>(number);
        }
        else
        {
            throw Error("expected an integer, found " + std::string(json.type_name()));
        }
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        const double number = ReadFloat(json);
        if constexpr (std::is_same_v<T, float>)
        {
            // Beyond the float range the nearest float is the infinity of that sign.
            if (std::isfinite(number) && std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
            {
                value = number > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
                return;
            }
        }
        value = static_cast<T>(number);
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        if (!json.is_string())
        {
            throw Error("expected a string, found " + std::string(json.type_name()));
        }
        value = json.get<std::string>();
    }
    else if constexpr (IsList<T>())
    {
        if (!json.is_array())
        {
            throw Error("expected an array, found " + std::string(json.type_name()));
        }
        value.clear();
        value.reserve(json.size());
        for (const nlohmann::json& element : json)
        {
            typename T::value_type item{};
            FromValue(element, item);
            value.push_back(std::move(item));
        }
    }
    else if constexpr (IS_OBJECT<T>)
    {
        if (!json.is_object())
        {
            throw Error("expected an object, found " + std::string(json.type_name()));
        }
        T::VisitFields(value,
                       [&json](std::string_view name, auto& field)
                       {
                           const auto member = json.find(name);
                           if (member != json.end())
                           {
                               FromValue(*member, field);
                           }
                       });
    }
    else
    {
        static_assert(sizeof(T) == 0, "ObjectSerializer cannot read this type");
    }
}

} // namespace Engine
