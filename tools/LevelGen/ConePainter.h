// Paints a level's reference picture from its own data: a waffle cone carrying the ordered balls, each showing its
// colours in their shares (a ball of 70 % A and 30 % B is about 70 % A to look at), with the wanted toppings: sauce
// running down from the top, a second sauce drizzled over it, sprinkles, a cherry.
#pragma once

#include "Designs.h"
#include "Picture.h"

namespace LevelGen
{

// `width` x `height` pixels, opaque.
Picture PaintReference(const LevelDesign& level, int width, int height);

} // namespace LevelGen
