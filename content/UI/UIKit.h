// The look of the game's interface in one place: its colours, and the pieces every screen and pop-up is made of —
// rounded white panels with thick outlines and drop shadows, white type that pops, saturated squashy buttons, and
// the clip that pops a card in and out.
#pragma once

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Base/Maths.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Rectangle.h"
#include "Engine/UI/Text.h"

#include <memory>
#include <string>

namespace Engine
{
class SceneObject;
}

namespace Content::UIKit
{

// Saturated fills, and a deep plum for outlines and type.
namespace Ink
{
inline const Engine::Colour PLUM{0.24f, 0.13f, 0.27f, 1.0f};
inline const Engine::Colour PINK{1.0f, 0.35f, 0.56f, 1.0f};
inline const Engine::Colour PINK_DARK{0.86f, 0.2f, 0.42f, 1.0f};
inline const Engine::Colour MINT{0.35f, 0.85f, 0.72f, 1.0f};
inline const Engine::Colour GREEN{0.33f, 0.82f, 0.35f, 1.0f};
inline const Engine::Colour GOLD{1.0f, 0.78f, 0.15f, 1.0f};
inline const Engine::Colour WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline const Engine::Colour SHADOW{0.16f, 0.06f, 0.2f, 0.28f};
inline const Engine::Colour DIM{0.18f, 0.08f, 0.22f, 0.5f};
} // namespace Ink

// Canvas units (the canvas is 1080 wide).
inline constexpr float OUTLINE = 9.0f;
inline const Engine::Vector2 DROP{0.0f, -14.0f};

// A child element with its rectangle, placed at `position` from its anchors.
Engine::SceneObject& Element(Engine::SceneObject& parent, std::string name,
                             const Engine::UI::RectangleSettings& rectangle,
                             Engine::Vector2 position = Engine::Vector2(0.0f));
// Stretched over the whole parent.
Engine::SceneObject& FullScreen(Engine::SceneObject& parent, std::string name);
// A rounded panel with a thick outline and a drop shadow.
Engine::SceneObject& Panel(Engine::SceneObject& parent, std::string name,
                           const Engine::UI::RectangleSettings& rectangle, Engine::Vector2 position,
                           const Engine::Colour& fill, float cornerRadius);
// A text that takes no presses.
Engine::UI::Text& Label(Engine::SceneObject& parent, std::string name, const Engine::UI::RectangleSettings& rectangle,
                        Engine::UI::TextSettings settings, Engine::Vector2 position = Engine::Vector2(0.0f));
// A plum outline and a drop shadow under a white text, for titles and captions.
void Pop(Engine::SceneObject& label, float outline = 8.0f);
// A big button: a saturated rounded panel with a glossy top, white bold type, and a squash when pressed.
Engine::UI::Button& BigButton(Engine::SceneObject& parent, std::string name,
                              const Engine::UI::RectangleSettings& rectangle, Engine::Vector2 position,
                              const Engine::Colour& colour, const std::string& caption);

// The frame every pop-up shares, on a root that stretches over the canvas: a group (the card clip fades it), a dimmed
// screen that takes every press so nothing behind can be touched, and a white rounded card with a coloured header
// band carrying `heading`. Returns the card, for the pop-up's own content.
Engine::SceneObject& PopUpFrame(Engine::SceneObject& root, const std::string& heading, Engine::Vector2 cardSize,
                                const Engine::Colour& headerColour);

// Pops the child "Card" in (past full size, then settling) or out (shrinking while the whole fades), driving
// the card's scale and the root group's alpha. `finishedEvent`, when given, is called at the clip's end.
std::shared_ptr<Engine::AnimationClip> CardClip(const std::string& name, bool opening,
                                                const std::string& finishedEvent = "");

} // namespace Content::UIKit
