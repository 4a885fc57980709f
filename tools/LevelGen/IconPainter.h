// Paints the topping buttons' icons: a squeeze bottle in the sauce's colour for each sauce, a shaker jar of
// sprinkles, a cherry. Thick dark outlines and soft gloss, on a transparent background, to sit on the round
// buttons of the game screen.
#pragma once

#include "Designs.h"
#include "Picture.h"

namespace LevelGen
{

Picture PaintIcon(const ToppingDesign& topping, int size);

} // namespace LevelGen
