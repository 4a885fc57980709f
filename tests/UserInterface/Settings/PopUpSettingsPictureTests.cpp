// The settings pop-up drawn offscreen as a player sees it: the pink header over the white card, the sound toggle
// green with its knob on the right, the vibration toggle grey with its knob on the left. Set SCOOPS_PICTURES_DIR
// to keep the picture.
#include "Core/Startup/StartupTestSupport.h"

#include "Core/SaveData/Cantrel.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/FrameLoop.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Resources.h"
#include "Engine/UI/Canvas.h"
#include "UserInterface/Settings/PopUpSettings.h"
#include "content/UI/SettingsButton.h"
#include "content/UI/SettingsPopUp.h"
#include "content/UI/UIKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
using namespace StartupTests;

// Each channel within `tolerance` of the colour (0..1).
::testing::AssertionResult Near(const Engine::Colour& seen, const Engine::Colour& wanted, float tolerance = 0.08f)
{
    // Only red, green and blue are compared, so alpha never decides the result. One channel
    // outside the tolerance is enough to fail, and the message then gives both whole colours.
    for (int c = 0; c < 3; ++c)
    {
        if (std::abs(seen[c] - wanted[c]) > tolerance)
        {
            return ::testing::AssertionFailure() << "saw (" << seen.r << ", " << seen.g << ", " << seen.b
                                                 << "), wanted (" << wanted.r << ", " << wanted.g << ", "
                                                 << wanted.b << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PopUpSettingsPicture, ShowsTheCardWithBothTogglesAsTheyStand)
{
    Engine::Log::SetEchoToStandardError(false);
    Engine::FrameLoop loop({.display = Engine::Display::Offscreen});
    // A machine without an offscreen context skips the test instead of failing it, since nothing
    // could be drawn there.
    if (!loop.Open())
    {
        GTEST_SKIP() << "no offscreen OpenGL context (SDL offscreen driver with EGL) on this machine";
    }
    Content::RegisterSettingsPopUp();
    Content::RegisterSettingsButton();
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness game(*store);
    game.Scene().CreateObject("Camera").AddComponent<Engine::Camera>().SetClearColour({1.0f, 0.95f, 0.86f, 1.0f});
    game.Build();
    // Switched off after Build and before the tap, so the pop-up finds vibration off when it opens
    // and draws that toggle in its off place.
    VLCore::Cantrel::Haptics()->SetEnabled(false);
    loop.Attach(game.Scene());

    Engine::SceneObject& button = Engine::Resources::LoadChecked(Content::SETTINGS_BUTTON_PATH)
                                      .Instantiate(&game.Canvas().GetTransform());
    button.GetTransform().SetLocalPosition({-400.0f, 820.0f, 0.0f});
    game.Tap(button);
    // Thirty frames carry the pop-up past its intro, so the pixels below are read from a card at
    // rest.
    game.Scene().StepFrames(30);
    // The order matters: the draw is asked for, the loop's step produces the frame, and only then
    // does ReadScreen have this frame to copy.
    game.Scene().System<Engine::RenderSystem>().DrawNextFrame();
    ASSERT_TRUE(loop.Step(game.Scene()));
    const std::shared_ptr<Engine::Texture> picture = game.Scene().System<Engine::RenderSystem>().ReadScreen();
    if (const char* folder = std::getenv("SCOOPS_PICTURES_DIR"); folder != nullptr) // NOLINT(concurrency-mt-unsafe)
    {
        EXPECT_TRUE(picture->WritePng((std::filesystem::path(folder) / "settings-pop-up.png").string()));
    }

    // Canvas units are half a pixel here (1080 wide on 540); the card is centred 40 units above the middle.
    const auto at = [&](float canvasX, float canvasY) {
        // Positive canvas y is up, and so are higher rows of the picture. The header sample (-300,
        // 380) lands on pixel (120, 670), above the middle row 480.
        return picture->GetPixel(static_cast<int>(270.0f + canvasX * 0.5f), static_cast<int>(480.0f + canvasY * 0.5f));
    };
    EXPECT_TRUE(Near(at(-300.0f, 380.0f), Content::UIKit::Ink::PINK)) << "the header";
    EXPECT_TRUE(Near(at(0.0f, -305.0f), Content::UIKit::Ink::WHITE)) << "the card below the rows";
    // The two knob samples, x 296 here and 184 for vibration, lie 56 units either side of 240, the
    // middle of the toggle.
    EXPECT_TRUE(Near(at(296.0f, 65.0f), Content::UIKit::Ink::WHITE)) << "the sound knob, on the right";
    // Each track is sampled on the side its knob has left free, otherwise the white knob would be
    // read instead of the track's colour.
    EXPECT_TRUE(Near(at(200.0f, 105.0f), Content::UIKit::Ink::GREEN)) << "the sound track, on";
    EXPECT_TRUE(Near(at(184.0f, -175.0f), Content::UIKit::Ink::WHITE)) << "the vibration knob, on the left";
    EXPECT_TRUE(Near(at(300.0f, -135.0f), {0.8f, 0.76f, 0.82f, 1.0f})) << "the vibration track, off";
    EXPECT_FALSE(Near(at(0.0f, -450.0f), Content::UIKit::Ink::WHITE)) << "the dimmed screen below the card";
    // The backend is detached while the loop still exists.
    game.Scene().System<Engine::RenderSystem>().SetBackend(nullptr);
    Engine::Log::SetEchoToStandardError(true);
}

} // namespace
