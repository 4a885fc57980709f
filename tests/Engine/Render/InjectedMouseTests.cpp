// A mouse event put on the platform's queue comes back through the window as the pointer event it stands for, at
// the same pixel: what a bot driving a real window relies on.
#include "RenderTestSupport.h"

#include "Engine/Input/Pointers.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;

TEST(InjectedMouse, PressDragAndReleaseComeBackAtTheirPixels)
{
    RenderTests::OffscreenGl gl;
    if (!gl.IsOpen())
    {
        GTEST_SKIP() << "no offscreen OpenGL context (SDL offscreen driver with EGL) on this machine";
    }
    Window& window = *gl.window;
    Pointers pointers;
    const auto frame = [&](const PointerEvent& event)
    {
        window.InjectMouse(event);
        window.PollEvents(pointers);
        pointers.BeginFrame();
    };
    // Corners included: the bottom-left pixel is row 0 from the bottom, the top-right the last of both.
    const Vector2Int drawable = window.DrawableSize();
    const Vector2 last{static_cast<float>(drawable.x - 1), static_cast<float>(drawable.y - 1)};
    frame({PointerEventKind::Move, 0, {120.0f, 300.0f}});
    EXPECT_EQ(pointers.Position(0), Vector2(120.0f, 300.0f));
    EXPECT_FALSE(pointers.GetHeld(0)) << "a move alone presses nothing";

    frame({PointerEventKind::Press, 0, {120.0f, 300.0f}});
    EXPECT_TRUE(pointers.GetDown(0));
    frame({PointerEventKind::Move, 0, {0.0f, 0.0f}});
    EXPECT_TRUE(pointers.GetHeld(0));
    EXPECT_EQ(pointers.Position(0), Vector2(0.0f, 0.0f));
    frame({PointerEventKind::Move, 0, last});
    EXPECT_EQ(pointers.Position(0), last);
    frame({PointerEventKind::Release, 0, last});
    EXPECT_TRUE(pointers.GetUp(0));
    EXPECT_EQ(pointers.Position(0), last);
}

} // namespace
