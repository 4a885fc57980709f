// The gameplay library's input helpers: VLInput forwarding the filtered touch state (false without a controller)
// and the pointer position in screen widths.
#include "Core/Input/CoreInputInterface.h"
#include "Core/Input/VLInputController.h"
#include "Core/SaveData/Cantrel.h"
#include "Engine/Scene/Scene.h"
#include "Gameplay/Input/InputExtension.h"
#include "Gameplay/Input/VLInput.h"

#include <gtest/gtest.h>

namespace
{
using namespace Engine;
using VLCore::Cantrel;
using VLGameplay::VLInput;

// Feeds queued pointer events through a headless scene and reads them back through static helpers.
// A button query goes through the core services to the controller registered there, so the first
// test walks through no services, services without a controller, and a working controller, in that
// order. Events take effect only when a frame is stepped. The services are global, so the test
// shuts them down before each new setup and at its end.
TEST(VLInput, ForwardsTheControllersStateAndIsFalseWithoutOne)
{
    Cantrel::Shutdown();
    Scene scene;
    scene.GetPointers().QueuePress(0, {10.0f, 10.0f});
    scene.StepFrame();
    EXPECT_FALSE(VLInput::GetMouseButton(0)) << "no core services";
    Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(VLInput::GetMouseButton(0)) << "no controller";
    Cantrel::Shutdown();

    auto& settings = scene.CreateObject("Bootstrap").AddComponent<VLCore::CoreInputInterface>(
        VLCore::CoreInputInterface::Settings{.maxFingerCount = 2});
    auto& controller = scene.CreateObject("VLInputController").AddComponent<VLCore::VLInputController>();
    // The controller gets its settings before it is registered; two fingers cover pointers 0 and
    // 1.
    controller.Initialise(settings);
    Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &controller);

    scene.GetPointers().QueuePress(1, {20.0f, 20.0f});
    scene.StepFrame();
    // Pointer 0 is still held from the press at the start of the test; only pointer 1 was pressed
    // in this frame.
    EXPECT_TRUE(VLInput::GetMouseButton(0));
    EXPECT_TRUE(VLInput::GetMouseButton(1));
    EXPECT_FALSE(VLInput::GetMouseButtonDown(1)) << "marks are cleared after the frame";
    scene.GetPointers().QueueRelease(1, {20.0f, 20.0f});
    scene.StepFrame();
    EXPECT_FALSE(VLInput::GetMouseButton(1));
    EXPECT_FALSE(VLInput::GetMouseButtonUp(1));
    Cantrel::Shutdown();
}

TEST(InputExtension, DividesBothAxesByTheScreenWidth)
{
    Scene scene; // 540 x 960
    // 270 / 540 is 0.5 and 810 / 540 is 1.5, so y can exceed 1 on a screen taller than it is wide.
    scene.GetPointers().QueueMove(0, {270.0f, 810.0f});
    scene.StepFrame();
    const Vector2 position = VLGameplay::InputExtension::unescaledMousePosition();
    EXPECT_FLOAT_EQ(position.x, 0.5f);
    EXPECT_FLOAT_EQ(position.y, 1.5f);

    // A width of zero cannot be divided by, and the helper answers with the zero vector instead.
    scene.GetPointers().SetScreenSize({0, 960});
    EXPECT_EQ(VLGameplay::InputExtension::unescaledMousePosition(), Vector2(0.0f));
}

} // namespace
