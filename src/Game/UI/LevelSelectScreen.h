// The level-select screen of the screen table. The game never shows it: levels are played in order. It has no
// behaviour of its own beyond a screen's (a back button can pop it).
#pragma once

#include "UserInterface/Screens/Screen.h"

class LevelSelectScreen : public VLUserInterface::Screen
{
};
