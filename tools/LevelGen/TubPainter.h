// Paints a level's tub: the flavour map (one flat palette colour per region, nothing else), the surface picture
// over exactly the same regions (soft creamy relief, swirls, a gentle seam where two flavours meet, and the bits
// of each flavour), and the sub-surface picture (the same regions, darker and creamier, with small air pockets).
#pragma once

#include "Designs.h"
#include "Picture.h"

namespace LevelGen
{

struct TubPictures
{
    Picture surface;
    Picture subSurface;
    Picture flavours;
};

// The region number of every pixel of a size x size tub (rows from the top).
std::vector<int> TubRegions(const LevelDesign& level, int size);

TubPictures PaintTub(const LevelDesign& level, int size);

} // namespace LevelGen
