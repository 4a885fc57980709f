// Sprites drawn in code for the rounded look of the UI: white rounded rectangles (9-sliced at their corner
// radius, so one sprite makes panels and buttons of any size), soft-edged ones for drop shadows, and circles.
// Tint them with an image's colour. Each shape is made once and shared.
#pragma once

#include "Engine/UI/Sprite.h"

#include <memory>

namespace Engine::UI::ShapeSprites
{

// A rounded rectangle whose corners have this radius in canvas units when drawn 9-sliced.
std::shared_ptr<const Sprite> RoundedRectangle(float cornerRadius);
// The same with an edge that fades out over `softness` canvas units beyond the shape (a soft shadow); the
// sprite's rectangle includes the fade, so grow the image by `softness` on each side.
std::shared_ptr<const Sprite> SoftRoundedRectangle(float cornerRadius, float softness);
// A disc; 9-sliced it stretches into a pill.
std::shared_ptr<const Sprite> Circle(float radius);

} // namespace Engine::UI::ShapeSprites
