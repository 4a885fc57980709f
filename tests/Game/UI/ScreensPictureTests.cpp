// The screens drawn offscreen as a player sees them, through the screens sample, on a 9:16 phone, a taller 9:19.5
// phone and a square desktop window: every part lies inside the picture, and the buttons and stars show in their
// colours where the layout puts them. Set SCOOPS_PICTURES_DIR to keep the pictures.
#include "content/UI/UIKit.h"
#include "samples/Sample.h"

#include "Core/SaveData/Cantrel.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/FrameLoop.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Rectangle.h"
#include "Game/Input/TouchArea.h"
#include "Game/UI/GameScreen.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Engine;

// Plays the screens sample along its timeline in an offscreen window and, at chosen seconds,
// checks where parts lie and what colour they have. PictureAt runs the loop to a time and reads
// the frame; Part then looks inside whichever screen is current, so each check depends on the
// PictureAt call before it. Pixels and Inside work from the layout, At and Near from the drawn
// picture. The loop only moves forward, so the times in the test must rise.
struct PictureCase
{
    const char* name;
    Vector2Int size;
};

class ScreensPicture : public testing::TestWithParam<PictureCase>
{
protected:
    void SetUp() override
    {
        Log::SetEchoToStandardError(false);
        // Singletons and pressed touch areas outlive a test, so each picture size starts by
        // clearing what the one before may have left.
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        TouchArea::ResetPressed();
    }
    void TearDown() override
    {
        // The scene is null when the test was skipped because no window could be opened.
        if (m_scene != nullptr)
        {
            // The render system lets go of its backend first; then the scene is destroyed while
            // the loop still exists, and the loop goes after it.
            m_scene->System<RenderSystem>().SetBackend(nullptr);
        }
        m_scene.reset();
        m_loop.reset();
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        VLCore::Cantrel::Shutdown();
        Log::SetEchoToStandardError(true);
    }

    // Runs the sample up to `seconds` and reads the frame drawn then.
    std::shared_ptr<Texture> PictureAt(float seconds, const std::string& label)
    {
        // The timeline runs at 60 frames a second and the fraction is cut off: 1.5 s is frame 90.
        const auto frames = static_cast<std::int64_t>(seconds * 60.0f);
        // Stops one frame short, at 89 for a target of 90, so that the last step is the one that
        // draws. If the time has already passed, the loop does nothing and a single further frame
        // is drawn.
        while (m_loop->FramesStepped() < frames - 1)
        {
            EXPECT_TRUE(m_loop->Step(*m_scene));
        }
        // Has to be asked for before the step whose picture is read back.
        m_scene->System<RenderSystem>().DrawNextFrame();
        EXPECT_TRUE(m_loop->Step(*m_scene));
        std::shared_ptr<Texture> picture = m_scene->System<RenderSystem>().ReadScreen();
        if (const char* folder = std::getenv("SCOOPS_PICTURES_DIR"); folder != nullptr) // NOLINT(concurrency-mt-unsafe)
        {
            // The case name keeps the sizes apart in one folder, as in "screens-Phone-start.png".
            const std::string file = std::string("screens-") + GetParam().name + "-" + label + ".png";
            EXPECT_TRUE(picture->WritePng((std::filesystem::path(folder) / file).string()));
        }
        return picture;
    }

    // There must be a current screen, since the pointer is followed without a check.
    VLUserInterface::Screen& Current() const { return *VLUserInterface::ScreenManager::Instance()->GetCurrentScreen(); }
    SceneObject& Part(const std::string& path) const
    {
        Transform* found = Current().GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        // A part that is not found fails the test, but the screen's root is returned so that the
        // caller still has a valid object to go on with.
        return found != nullptr ? found->GetSceneObject() : Current().GetSceneObject();
    }
    // The part's rectangle in pixels, laid out as it is now.
    Rect Pixels(SceneObject& part) const
    {
        // Brings the layout up to date first, so the rectangle does not come from an earlier
        // state.
        m_scene->System<UI::EventSystem>().UpdateLayout();
        return UI::RectangleOf(part).PixelRect();
    }
    // Inside the picture (allowing for a drop shadow's few pixels beyond the edge).
    ::testing::AssertionResult Inside(SceneObject& part) const
    {
        const Rect rect = Pixels(part);
        const Vector2 size(m_scene->GetPointers().ScreenSize());
        // Each edge is tested by itself, with the same two pixels allowed on all four sides.
        if (rect.x >= -2.0f && rect.y >= -2.0f && rect.x + rect.width <= size.x + 2.0f &&
            rect.y + rect.height <= size.y + 2.0f)
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << part.Name() << " at (" << rect.x << ", " << rect.y << ") size (" << rect.width << ", " << rect.height
               << ") in " << size.x << " x " << size.y;
    }
    // The colour at a point of a part: `fraction` 0..1 across its rectangle.
    static Colour At(const Texture& picture, const Rect& rect, Vector2 fraction)
    {
        // The vertical fraction counts from the bottom, so 0.1 is near the lower edge. For a part
        // at x 100 with a width of 200, a fraction of 0.5 reads pixel column 200.
        return picture.GetPixel(static_cast<int>(rect.x + rect.width * fraction.x),
                                static_cast<int>(rect.y + rect.height * fraction.y));
    }
    static ::testing::AssertionResult Near(const Colour& seen, const Colour& wanted, float tolerance)
    {
        // Compares red, green and blue one by one and leaves alpha out; a single channel beyond
        // the tolerance is enough to fail.
        for (int c = 0; c < 3; ++c)
        {
            if (std::abs(seen[c] - wanted[c]) > tolerance)
            {
                return ::testing::AssertionFailure()
                       << "saw (" << seen.r << ", " << seen.g << ", " << seen.b << "), wanted (" << wanted.r << ", "
                       << wanted.g << ", " << wanted.b << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<FrameLoop> m_loop;
    // Declared after the loop, so it is also destroyed before the loop when the members go by
    // themselves.
    std::unique_ptr<Scene> m_scene;
};

TEST_P(ScreensPicture, EveryScreenFitsAndShowsItsParts)
{
    m_loop = std::make_unique<FrameLoop>(
        FrameLoopSettings{.display = Display::Offscreen, .window = {.size = GetParam().size}});
    // Without an offscreen context there is nothing to draw on, so the test is skipped and not
    // failed.
    if (!m_loop->Open())
    {
        GTEST_SKIP() << "no offscreen OpenGL context (SDL offscreen driver with EGL) on this machine";
    }
    // Made only once the loop is open, which is why a skipped test leaves this pointer null.
    m_scene = std::make_unique<Scene>();
    Samples::BuildScreensSample(*m_scene);
    m_loop->Attach(*m_scene);
    namespace Ink = Content::UIKit::Ink;

    // The start screen, the prompt up.
    PictureAt(1.5f, "start");
    EXPECT_TRUE(Inside(Part("LevelNumber")));
    EXPECT_TRUE(Inside(Part("StartPrompt")));
    EXPECT_TRUE(Inside(Part("StartHint")));
    EXPECT_TRUE(Inside(Part("SettingsButton")));

    // A finished ball: the done button in its first-time state, and undo.
    {
        const auto picture = PictureAt(3.9f, "ball-ready");
        SceneObject& done = Part("DoneButton");
        SceneObject& undo = Part("UndoButton/Face");
        EXPECT_TRUE(Inside(done));
        EXPECT_TRUE(Inside(undo));
        // The tip is measured in the same frame, so all three parts must fit together on this
        // screen.
        EXPECT_TRUE(Inside(Part("MixTip")));
        // Off the tick, on the disc's right side; the undo face below its arrow.
        EXPECT_TRUE(Near(At(*picture, Pixels(done), {0.86f, 0.5f}), Ink::GREEN, 0.12f)) << "the done button";
        EXPECT_TRUE(Near(At(*picture, Pixels(undo), {0.5f, 0.1f}), {1.0f, 0.66f, 0.2f, 1.0f}, 0.12f)) << "undo";
    }

    // The toppings stage: the tray with its buttons.
    {
        const auto picture = PictureAt(6.0f, "toppings");
        SceneObject& tray = Part("ToppingTray");
        EXPECT_TRUE(Inside(tray));
        EXPECT_TRUE(Inside(Part("DoneButton")));
        const Rect trayPixels = Pixels(tray);
        const Rect donePixels = Pixels(Part("DoneButton"));
        // Heights grow upwards: the lower edge of the button must lie above the tray's upper edge.
        EXPECT_GT(donePixels.y, trayPixels.y + trayPixels.height) << "the done button stands clear of the tray";
        auto* screen = dynamic_cast<GameScreen*>(&Current());
        ASSERT_NE(screen, nullptr);
        // Without a button the loop below would pass without checking anything.
        ASSERT_GT(screen->ToppingButtonsParent()->GetTransform().ChildCount(), 0);
        for (Transform* button : screen->ToppingButtonsParent()->GetTransform().Children())
        {
            EXPECT_TRUE(Inside(button->GetSceneObject()));
        }
    }

    // Two stars.
    {
        const auto picture = PictureAt(7.7f, "level-complete");
        EXPECT_TRUE(Inside(Part("Banner/Band")));
        // Sampled a little under the middle of the slot, at the same place in both slots, so the
        // two colours can be compared.
        const Colour middle = At(*picture, Pixels(Part("Stars/Slot1")), {0.5f, 0.45f});
        EXPECT_GT(middle.r, 0.9f) << "a gold star in the middle";
        // Gold is strong in red and weak in blue, so blue tells the slots apart: below 0.65 for a
        // gold star, above 0.7 for an empty one.
        EXPECT_LT(middle.b, 0.65f);
        const Colour last = At(*picture, Pixels(Part("Stars/Slot2")), {0.5f, 0.45f});
        EXPECT_GT(last.b, 0.7f) << "the third slot stays empty";
        for (const char* slot : {"Stars/Slot0", "Stars/Slot1", "Stars/Slot2"})
        {
            EXPECT_TRUE(Inside(Part(slot)));
        }
    }

    // The returned picture is not used from here on; the call is still needed to move the sample
    // on to the next screen, of which only the layout is checked.
    PictureAt(8.6f, "game-over");
    EXPECT_TRUE(Inside(Part("Frame/Card")));

    PictureAt(9.6f, "level-select");
    EXPECT_TRUE(Inside(Part("Title")));
    EXPECT_TRUE(Inside(Part("Grid/Level20")));
    EXPECT_TRUE(Inside(Part("BackButton")));
}

// With a width of 540, 9:16 gives a height of 960 and 9:19.5 gives 1170. The square case has the
// least height for its width, which tests the layout in the other direction.
INSTANTIATE_TEST_SUITE_P(Screens, ScreensPicture,
                         testing::Values(PictureCase{"Phone", {540, 960}}, PictureCase{"TallPhone", {540, 1170}},
                                         PictureCase{"SquareWindow", {900, 900}}),
                         [](const testing::TestParamInfo<PictureCase>& param) { return param.param.name; });

} // namespace
