// The kinds of topping and the camera's fluid renderers, numbered the way bottles, emitters and renderers are
// indexed. They belong to the toppings controller; they stand in this small struct so that the topping data and the
// level files can name them before that controller exists and without pulling in its rig. The controller derives
// from this struct (`class ToppingsController : public ..., public ToppingTypes`), which makes
// `ToppingsController::ToppingType`, `ToppingsController::FluidRenderType` and
// `ToppingsController::ToppingTypeFromString` name exactly these.
#pragma once

#include <cstdint>
#include <string_view>

struct ToppingTypes
{
    // Values 0 to 3 are the sauces; a type's value is also the index of its bottle and, for a sauce, its emitter.
    enum class ToppingType : std::int32_t
    {
        CARAMEL = 0,
        CHOCOLATE = 1,
        RASPBERRY = 2,
        STRAWBERRY = 3,
        SPRINKLES = 4,
        ONE_SHOT = 5,
        NONE = 6,
    };

    // The index of one of the camera's fluid renderers.
    enum class FluidRenderType : std::int32_t
    {
        OPAQUE = 0,
        SEMI_TRANSPARENT = 1,
    };

    // The value whose name equals `name` exactly, case included ("SPRINKLES" -> SPRINKLES); NONE when none does.
    static ToppingType ToppingTypeFromString(std::string_view name);
    // "CARAMEL", ..., "NONE"; "NONE" also for a number outside the enumeration.
    static std::string_view ToppingTypeName(ToppingType type);
    static bool IsSauce(ToppingType type) { return type >= ToppingType::CARAMEL && type <= ToppingType::STRAWBERRY; }
};
