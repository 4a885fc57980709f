// The screens' authored motion, built in code: the done and undo buttons coming in, pulsing, squashing and going,
// the start prompt's pulse and the tapping hand, the finger drawing the scooping loop, the topping tray rising, the
// mixing tip bobbing, and the level-complete stars popping in one after another. Every pop overshoots and settles;
// loops ease through their keys.
#pragma once

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Base/Maths.h"

#include <memory>
#include <string>
#include <vector>

namespace Content::ScreenClips
{

// How long a button takes to pop in, and the scooping loop's size (canvas units) and period (seconds).
inline constexpr float POP_IN_SECONDS = 0.35f;
inline constexpr Engine::Vector2 INFINITY_SIZE{620.0f, 310.0f};
inline constexpr float INFINITY_SECONDS = 2.8f;
// The first-time done state keeps pulsing this long (a first-time player presses long before), then rests.
inline constexpr float DONE_FTUE_SECONDS = 90.0f;

// The done button's four states, on the controller of the button's root: its scale, its Button's "interactable"
// (so that it can be pressed only while it is in: "Intro" and "DoneFTUE"), and its first-time hint "Ftue", shown
// only in "DoneFTUE".
std::vector<std::shared_ptr<Engine::AnimationClip>> DoneButtonClips();
// The undo button's "Intro" and "Outro": its scale, and "interactable" on its child "Face".
std::vector<std::shared_ptr<Engine::AnimationClip>> UndoButtonClips();

// Loops on an element's own controller.
// A gentle swell of the element itself.
std::shared_ptr<Engine::AnimationClip> PulseClip(const std::string& name, float amount, float seconds);
// The start hint: its "Hand" taps down, and its "Ripple" spreads from the fingertip and fades.
std::shared_ptr<Engine::AnimationClip> TapHintClip();
// The scooping hint: its "Hand" follows the loop of the dotted path.
std::shared_ptr<Engine::AnimationClip> InfinityClip();
// The point at `t` (0..1 over one round) of the scooping loop, from the loop's middle.
Engine::Vector2 InfinityPoint(float t);
// The done button's first-time hint: its "Halo" spreads and fades, its "Hand" (at `home`) nudges towards the
// button along `direction`.
std::shared_ptr<Engine::AnimationClip> FtueHintClip(Engine::Vector2 home, Engine::Vector2 direction);
// Bobs the child `path` up and down.
std::shared_ptr<Engine::AnimationClip> BobClip(const std::string& path, float height, float seconds);
// Turns the element once round its centre over `seconds`.
std::shared_ptr<Engine::AnimationClip> SpinClip(float seconds);

// Played once when first shown: the element rises from `belowBy` units under its place at `y`, with a bounce.
std::shared_ptr<Engine::AnimationClip> RiseClip(float y, float belowBy);
// The element pops in from nothing with a bounce after `delay` seconds.
std::shared_ptr<Engine::AnimationClip> PopInClip(const std::string& name, float delay);

// The level-complete screen's "LevelComplete-1Star", "-2Stars" and "-3Stars": the "Banner" pops in, the star slots
// "Stars/Slot0..2" come up, the shine "Stars/Shine" opens behind them, then the first `stars` golden stars
// "Stars/Slot<i>/Gold" pop in one after another with a bounce and a burst "Stars/Slot<i>/Burst", and confetti
// flies up from behind the stars and flutters down.
std::shared_ptr<Engine::AnimationClip> LevelCompleteClip(const std::string& name, int stars);
// When the last star of `stars` has landed and the confetti has settled.
float LevelCompleteLength(int stars);
// The confetti pieces "Confetti/Piece0.." the level-complete states throw from behind the stars: none for one star,
// a handful for two, all of them for three.
inline constexpr int CONFETTI_PIECES = 28;
int ConfettiFor(int stars);

// The results pop-up's "YouEarnedPopUpIntro" (its card pops in) and "YouEarnedPopUp-1Star".."-3Star" (the stars
// "Card/Stars/Slot<i>/Gold" pop in).
std::vector<std::shared_ptr<Engine::AnimationClip>> ResultsPopUpClips();

} // namespace Content::ScreenClips
