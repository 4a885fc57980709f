/*
 * Converts topping types to and from their names through one table, searched by text in one
 * direction and indexed by the enum's value in the other.
 */
#include "Game/Toppings/ToppingTypes.h"

#include <array>

namespace
{
// Kept in the enum's order: a name's position is its value, so "SPRINKLES" at 4 becomes SPRINKLES.
constexpr std::array<std::string_view, 7> TYPE_NAMES{"CARAMEL",   "CHOCOLATE", "RASPBERRY", "STRAWBERRY",
                                                     "SPRINKLES", "ONE_SHOT",  "NONE"};
}

ToppingTypes::ToppingType ToppingTypes::ToppingTypeFromString(std::string_view name)
{
    for (size_t i = 0; i < TYPE_NAMES.size(); ++i)
    {
        if (TYPE_NAMES[i] == name)
        {
            return static_cast<ToppingType>(i);
        }
    }
    return ToppingType::NONE;
}

std::string_view ToppingTypes::ToppingTypeName(ToppingType type)
{
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= static_cast<std::int32_t>(TYPE_NAMES.size()))
    {
        return TYPE_NAMES.back();
    }
    return TYPE_NAMES[static_cast<size_t>(index)];
}
