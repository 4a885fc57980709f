/*
 * Dump and Parse wrap the JSON library so that its exceptions reach callers as Error; FloatValue
 * and ReadFloat are a pair that carries non-finite floats through JSON as strings.
 */
#include "Engine/Data/ObjectSerializer.h"

namespace Engine
{

std::string ObjectSerializer::Dump(const nlohmann::json& json)
{
    try
    {
        // The indent of -1 keeps everything on one line, and the replace handler stops invalid
        // UTF-8 from throwing here.
        return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    catch (const nlohmann::json::exception& error)
    {
        throw Error(error.what());
    }
}

nlohmann::json ObjectSerializer::Parse(std::string_view text)
{
    try
    {
        return nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::exception& error)
    {
        throw Error(error.what());
    }
}

nlohmann::json ObjectSerializer::FloatValue(double value)
{
    if (std::isnan(value))
    {
        return "NaN";
    }
    if (std::isinf(value))
    {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    return value;
}

// Integers pass as well, so 3 reads as 3.0. Strings must match one of the three spellings exactly;
// "nan" ends at the throw.
double ObjectSerializer::ReadFloat(const nlohmann::json& json)
{
    if (json.is_number())
    {
        return json.get<double>();
    }
    if (json.is_string())
    {
        const auto& text = json.get_ref<const std::string&>();
        if (text == "NaN")
        {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (text == "Infinity")
        {
            return std::numeric_limits<double>::infinity();
        }
        if (text == "-Infinity")
        {
            return -std::numeric_limits<double>::infinity();
        }
    }
    throw Error("expected a number, found " + std::string(json.type_name()));
}

} // namespace Engine
