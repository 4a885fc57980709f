// The drawn pieces the game's screens share beyond the interface kit: shapes the kit has no sprite for (a rounded
// star, a ring, a rounded triangle), shapes made of several overlapping parts that are outlined as one (a hand, a
// tick, a speech bubble), and the hand, tick and arrow icons themselves.
#pragma once

#include "Engine/Base/Maths.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class SceneObject;
namespace UI
{
class Sprite;
}
} // namespace Engine

namespace Content::ScreenArt
{

// White shapes to tint with an image's colour; each is drawn once and shared. Draw them as simple images.
std::shared_ptr<const Engine::UI::Sprite> StarSprite();
// A ring whose width is a fifth of its radius.
std::shared_ptr<const Engine::UI::Sprite> RingSprite();
// An equilateral triangle with rounded corners, pointing up.
std::shared_ptr<const Engine::UI::Sprite> TriangleSprite();

// One part of a silhouette: a rounded rectangle (cornerRadius > 0, drawn 9-sliced) or a sprite drawn whole.
struct Piece
{
    Engine::Vector2 size{100.0f};
    Engine::Vector2 position{0.0f};
    // Degrees about the view axis.
    float rotation = 0.0f;
    float cornerRadius = 0.0f;
    std::shared_ptr<const Engine::UI::Sprite> sprite;
    // The fill of this part; the silhouette's fill when left transparent.
    Engine::Colour colour{0.0f};
};

// Parts drawn as one shape: every part's outline first, then every part's fill, so the outline runs only around
// the whole. Nothing in it takes presses. Returns the silhouette's root (`size` is its rectangle).
Engine::SceneObject& Silhouette(Engine::SceneObject& parent, std::string name, const std::vector<Piece>& pieces,
                                Engine::Vector2 size, const Engine::Colour& fill, float outline);

// A cartoon hand pointing up with its index finger, the fingertip at the root's origin, about 150 x 260 units.
Engine::SceneObject& PointingHand(Engine::SceneObject& parent, std::string name);
// A fat white tick, about 170 units across.
Engine::SceneObject& Tick(Engine::SceneObject& parent, std::string name);
// A round "start again" arrow (three quarters of a ring with a head), about `size` units across.
Engine::SceneObject& TurnArrow(Engine::SceneObject& parent, std::string name, float size, const Engine::Colour& colour);
// A gold star with a plum outline and a shine, or an empty star slot, `size` units across.
Engine::SceneObject& Star(Engine::SceneObject& parent, std::string name, float size, bool gold);

} // namespace Content::ScreenArt
