// One customer's order, as a data asset: the tub to scoop from (its painted top, what shows where the scoop cuts
// in, and the flavour map the judging counts), the palette of flavours in the tub, the balls with their colours and
// shares, the toppings offered and wanted, and the picture of the wanted ice cream. Loaded and checked by
// LevelLoader; read-only once loaded.
#pragma once

#include "Engine/Base/Maths.h"
#include "Game/Levels/BallRequirement.h"
#include "Game/Toppings/Topping.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class Texture;
namespace UI
{
class Sprite;
}
} // namespace Engine

struct Level
{
    // The painted top surface of the tub; the surface mesh shows it and the ball painter samples it.
    std::shared_ptr<Engine::Texture> iceCreamSurfaceImage;
    // Shown beneath the surface, where the scoop has cut in.
    std::shared_ptr<Engine::Texture> iceCreamSubSurfaceImage;
    // The flavour map: the surface's size, each pixel the flat colour (one of availableColours) of its region.
    std::shared_ptr<Engine::Texture> iceCreamFlavoursImage;
    // One per ball, bottom ball first; at least one.
    std::vector<BallRequirement> balls;
    // The palette of flavours that occur in the flavour map; every census and colour match is made against it.
    std::vector<Engine::Colour> availableColours;
    // The toppings whose buttons the game screen shows, in this order.
    std::vector<ToppingRef> offeredToppings;
    // The toppings the customer wants; each is also offered.
    std::vector<ToppingRef> requiredToppings;
    // The picture of the wanted ice cream, shown on the reference panel.
    std::shared_ptr<const Engine::UI::Sprite> referenceImage;

    // Where the level came from (its folder's name), for messages.
    std::string name;
};
