// The frame loop on the platform layer, offscreen (no display): the screen size follows the drawable through a
// resize, losing focus pauses the scene and stops its time, a close request or a stop signal ends the run with
// OnQuit, pointer events arrive in drawable pixels, and pictures are written by the documented rule.
#include "Engine/Platform/FrameLoop.h"
#include "Engine/Platform/StopSignals.h"
#include "Engine/Platform/TouchPointerIds.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

#include "RenderTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace
{

using namespace Engine;

// Writes down the hooks the loop should call.
class Witness : public Component
{
public:
    void OnFrame() override { ++frames; }
    void OnPause(bool paused) override { pauses.push_back(paused); }
    void OnQuit() override { ++quits; }

    int frames = 0;
    int quits = 0;
    // One entry for each OnPause call, in order, so a call repeated without a change would show as
    // an extra entry.
    std::vector<bool> pauses;
};

// Queues a window event for the loop to find in its next Step. SDL copies the event into its
// queue, so the local may go out of scope, and the fields not set here stay zero.
void PushWindowEvent(Uint8 kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    SDL_PushEvent(&event);
}

class FrameLoopTest : public testing::Test
{
protected:
    // Called first in each test, as the loop, camera and witness are null until then. The settings
    // differ from test to test, which is why this is not done in SetUp.
    void Open(FrameLoopSettings settings)
    {
        loop = std::make_unique<FrameLoop>(std::move(settings));
        if (!loop->Open())
        {
            GTEST_SKIP() << "no offscreen OpenGL context (SDL offscreen driver with EGL) on this machine";
        }
        camera = &scene.CreateObject("Camera").AddComponent<Camera>();
        witness = &scene.CreateObject("Witness").AddComponent<Witness>();
        loop->Attach(scene);
    }
    void TearDown() override
    {
        // The record of a stop signal belongs to the process, not to one loop, so a signal raised
        // in one test would otherwise end the loop of the next at its first step.
        StopSignals::Reset();
        if (loop)
        {
            // Takes the backend out of the render system while both the loop and the scene still
            // exist.
            scene.System<RenderSystem>().SetBackend(nullptr);
        }
    }

    // Declared before the scene and therefore destroyed after it.
    std::unique_ptr<FrameLoop> loop;
    Scene scene;
    // This and the witness are owned by the scene; the fixture just points at them.
    Camera* camera = nullptr;
    Witness* witness = nullptr;
};

TEST_F(FrameLoopTest, AResizeReachesTheRendererThePointersAndTheCameras)
{
    Open({.display = Display::Offscreen});
    // Half the width, so the camera's rectangle differs from the whole screen and has to be worked
    // out anew after the resize: 0.5 x 540 = 270 before, 0.5 x 300 = 150 after.
    camera->SetViewport({0.0f, 0.0f, 0.5f, 1.0f});
    ASSERT_TRUE(loop->Step(scene));
    EXPECT_EQ(scene.GetPointers().ScreenSize(), (Vector2Int{540, 960}));
    EXPECT_EQ(camera->PixelRect(), (RectInt{0, 0, 270, 960}));

    loop->GetWindow()->Resize({300, 500});
    ASSERT_TRUE(loop->Step(scene));
    EXPECT_EQ(loop->GetWindow()->DrawableSize(), (Vector2Int{300, 500}));
    EXPECT_EQ(scene.System<RenderSystem>().ScreenSize(), (Vector2Int{300, 500}));
    EXPECT_EQ(scene.GetPointers().ScreenSize(), (Vector2Int{300, 500}));
    EXPECT_EQ(camera->PixelRect(), (RectInt{0, 0, 150, 500}));
    EXPECT_EQ(scene.System<RenderSystem>().ReadScreen()->Size(), (Vector2Int{300, 500}));
}

TEST_F(FrameLoopTest, LosingFocusPausesAndFreezesGameTimeUntilEveryReasonIsOver)
{
    Open({.display = Display::Offscreen});
    ASSERT_TRUE(loop->Step(scene));
    ASSERT_TRUE(loop->Step(scene));
    const float time = scene.GetClock().Time();
    const int frames = witness->frames;

    // Two reasons to pause arrive within one step, yet the witness must hear of a single pause.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(loop->Step(scene));
    EXPECT_TRUE(loop->IsPaused());
    EXPECT_EQ(witness->pauses, std::vector<bool>{true});
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(loop->Step(scene));
    EXPECT_TRUE(loop->IsPaused()) << "still minimised";
    EXPECT_EQ(witness->frames, frames);
    // Compared exactly: paused steps add nothing at all to the clock, so there is no rounding to
    // allow for.
    EXPECT_EQ(scene.GetClock().Time(), time);

    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(loop->Step(scene));
    EXPECT_FALSE(loop->IsPaused());
    EXPECT_EQ(witness->pauses, (std::vector<bool>{true, false}));
    // The step that lifts the last reason also runs a frame, so no step is lost on the way back.
    EXPECT_EQ(witness->frames, frames + 1);
    EXPECT_GT(scene.GetClock().Time(), time);
}

TEST_F(FrameLoopTest, AWindowCloseEndsTheRunWithQuit)
{
    Open({.display = Display::Offscreen});
    ASSERT_TRUE(loop->Step(scene));
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(loop->Step(scene));
    EXPECT_EQ(loop->Finish(scene), 0);
    EXPECT_EQ(witness->quits, 1);
    // The step that met the close request returned false without running a frame, so the count is
    // still 1.
    EXPECT_EQ(loop->FramesStepped(), 1);
}

TEST_F(FrameLoopTest, AStopSignalEndsTheRunWithQuit)
{
    Open({.display = Display::Offscreen});
    ASSERT_TRUE(loop->Step(scene));
    // raise returns after the handler has run, so the request is already noted when Step looks.
    // Without a handler in place by now, SIGTERM would end the whole test process.
    std::raise(SIGTERM);
    EXPECT_FALSE(loop->Step(scene));
    EXPECT_EQ(loop->Finish(scene), 0);
    EXPECT_EQ(witness->quits, 1);
}

TEST_F(FrameLoopTest, MouseAndFingersBecomePointersInDrawablePixels)
{
    Open({.display = Display::Offscreen});
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 20;
    SDL_PushEvent(&press);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL's finger id may be any number; the loop turns it into a small pointer id, here 1.
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    ASSERT_TRUE(loop->Step(scene));
    const Pointers& pointers = scene.GetPointers();
    EXPECT_TRUE(pointers.GetDown(0));
    // Window rows count from the top, pixels from the bottom.
    EXPECT_EQ(pointers.Position(0), (Vector2{10.0f, 939.0f}));
    // The mouse holds pointer 0, so the finger takes 1.
    EXPECT_TRUE(pointers.GetDown(1));
    // SDL gives a finger's place as fractions of the window with y downwards: 0.5 x 540 = 270 and
    // (1 - 0.25) x 960 = 720. The mouse row above is a whole pixel, hence 960 - 1 - 20 = 939
    // there.
    EXPECT_EQ(pointers.Position(1), (Vector2{270.0f, 720.0f}));
}

TEST_F(FrameLoopTest, PicturesFollowTheRule)
{
    const std::string folder = RenderTests::TestFolder("pictures");
    // With an interval of 2 counted from the first frame, frames 1, 3 and 5 go to the directory.
    // The run's last picture is also written to its own file.
    Open({.display = Display::Offscreen,
          .frames = 5,
          .screenshotFile = folder + "/last.png",
          .screenshotDirectory = folder + "/frames",
          .screenshotInterval = 2});
    class Asker : public Component
    {
    public:
        void OnFrame() override
        {
            if (GetScene().GetClock().FrameCount() == 3)
            {
                // The name must not lead out of the directory: the two dots, the slash and the
                // space each become a dash. With the dash that joins it to the frame number, that
                // makes four in a row before "out".
                GetScene().System<RenderSystem>().RequestScreenshot("../out side");
            }
        }
    };
    scene.CreateObject("Asker").AddComponent<Asker>();
    while (loop->Step(scene))
    {
    }
    EXPECT_EQ(loop->Finish(scene), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/frames"))
    {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no set order. After sorting, "frame-000003-" comes
    // before "frame-000003." because the dash has the lower character code.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"frame-000001.png", "frame-000003----out-side.png", "frame-000003.png",
                                               "frame-000005-last.png", "frame-000005.png"};
    EXPECT_EQ(names, expected);
    // Frames 1, 3 and 5. Frames 2 and 4 step the scene but skip the drawing, and the named and
    // last pictures share a frame with the numbered ones.
    EXPECT_EQ(scene.System<RenderSystem>().FramesRendered(), 3) << "only the frames written are drawn";
    const auto last = Texture::Load(folder + "/last.png");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Size(), (Vector2Int{540, 960}));
    EXPECT_TRUE(RenderTests::Near(last->GetPixel(10, 10), camera->ClearColour(), 0.02f));
}

TEST_F(FrameLoopTest, AHeadlessRunStoppedEarlyStillPicturesItsLastState)
{
    const std::string path = RenderTests::TestFolder("stopped") + "/last.png";
    Open({.display = Display::Offscreen, .screenshotFile = path});
    camera->SetClearColour({1.0f, 0.5f, 0.0f, 1.0f});
    ASSERT_TRUE(loop->Step(scene));
    ASSERT_TRUE(loop->Step(scene));
    // No picture was due in either step, so nothing has been drawn so far. The file checked below
    // therefore comes from a drawing made once the stop was asked for.
    EXPECT_EQ(scene.System<RenderSystem>().FramesRendered(), 0);
    loop->RequestStop();
    EXPECT_FALSE(loop->Step(scene));
    EXPECT_EQ(loop->Finish(scene), 0);
    const auto picture = Texture::Load(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(RenderTests::Near(picture->GetPixel(270, 480), {1.0f, 0.5f, 0.0f, 1.0f}, 0.02f));
}

TEST_F(FrameLoopTest, APictureThatCannotBeWrittenFailsTheRun)
{
    Open({.display = Display::Offscreen, .frames = 1, .screenshotFile = "/nonexistent-folder/x/picture.png"});
    while (loop->Step(scene))
    {
    }
    // The loop ends normally after its one frame; the failed write shows in Finish's result, where
    // the other tests expect 0.
    EXPECT_EQ(loop->Finish(scene), 1);
}

TEST(FrameLoopHeadless, StepsFixedFramesWithTheNullRenderer)
{
    FrameLoop loop({.display = Display::None, .frames = 3});
    ASSERT_TRUE(loop.Open());
    Scene scene;
    // Run does the stepping and finishing that the tests above do by hand. Each frame lasts a
    // fixed 1/60 second whatever the real time, so three come to 0.05.
    EXPECT_EQ(loop.Run(scene), 0);
    EXPECT_EQ(loop.GetWindow(), nullptr);
    EXPECT_EQ(loop.FramesStepped(), 3);
    EXPECT_NEAR(scene.GetClock().Time(), 3.0 / 60.0, 1e-6);
    EXPECT_FALSE(scene.System<RenderSystem>().Backend().DrawsPictures());
}

TEST(TouchPointerIds, TheFirstFingerIsThePrimaryPointer)
{
    TouchPointerIds ids;
    // The second argument says whether the mouse is held, in which case id 0 is not to be given to
    // a finger.
    EXPECT_EQ(ids.Press(100, false), 0);
    EXPECT_EQ(ids.Press(200, false), 1);
    EXPECT_EQ(ids.Press(100, false), 0) << "a finger already down keeps its id";
    EXPECT_EQ(ids.Release(100), 0);
    EXPECT_EQ(ids.Press(300, false), 0) << "the lowest free id is taken again";
    // At this point finger 300 has id 0 and finger 200 has id 1, so the next free id is 2.
    EXPECT_EQ(ids.Press(400, true), 2) << "with the mouse held, 0 is the mouse's";
    // Letting go of a finger that was not pressed gives no id and leaves the others as they were,
    // as the lookup of 200 below shows.
    EXPECT_EQ(ids.Release(999), std::nullopt);
    EXPECT_EQ(ids.Find(200), 1);
}

} // namespace
