// A headless scene with one canvas (reference 1080 x 1920, fit to the screen) on a 1080 x 1920 screen, helpers to
// make UI elements, and a finger that presses and releases at screen pixels, one frame each.
#pragma once

#include "Engine/Base/Log.h"
#include "Engine/Render/CanvasDrawList.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Rectangle.h"

#include <gtest/gtest.h>

#include <string>

namespace UITest
{

using namespace Engine;
using namespace Engine::UI;

class UIScene : public testing::Test
{
protected:
    UIScene()
    {
        Log::SetEchoToStandardError(false);
        m_scene.GetPointers().SetScreenSize({1080, 1920});
        m_canvasObject = &m_scene.CreateObject("Canvas");
        m_scaler = &m_canvasObject->AddComponent<CanvasScaler>();
        m_canvas = &m_canvasObject->AddComponent<Canvas>();
    }

    // An element with a rectangle under `parent` (the canvas when none).
    SceneObject& Element(const std::string& name, const RectangleSettings& rectangle = {},
                         SceneObject* parent = nullptr, Vector2 position = Vector2(0.0f))
    {
        SceneObject& object =
            m_scene.CreateObject(name, &(parent != nullptr ? *parent : *m_canvasObject).GetTransform());
        object.AddComponent<Rectangle>(rectangle);
        object.GetTransform().SetLocalPosition({position, 0.0f});
        return object;
    }

    // An element with an image (a raycast target) filling `rectangle`.
    SceneObject& Panel(const std::string& name, const RectangleSettings& rectangle = {}, SceneObject* parent = nullptr,
                       Vector2 position = Vector2(0.0f))
    {
        SceneObject& object = Element(name, rectangle, parent, position);
        object.AddComponent<Image>();
        return object;
    }

    void SetScreen(Vector2Int size) { m_scene.GetPointers().SetScreenSize(size); }

    void Press(Vector2 pixel, int pointer = 0)
    {
        m_scene.GetPointers().QueuePress(pointer, pixel);
        m_scene.StepFrame();
    }
    void Release(Vector2 pixel, int pointer = 0)
    {
        m_scene.GetPointers().QueueRelease(pointer, pixel);
        m_scene.StepFrame();
    }
    void Tap(Vector2 pixel, int pointer = 0)
    {
        Press(pixel, pointer);
        Release(pixel, pointer);
    }

    EventSystem& Events() { return m_scene.System<EventSystem>(); }

    // What the canvases draw now.
    CanvasDrawList Paint()
    {
        CanvasDrawList list;
        list.Clear(m_scene.GetPointers().ScreenSize());
        Events().AddToCanvas(list);
        return list;
    }

    Scene m_scene;
    SceneObject* m_canvasObject = nullptr;
    Canvas* m_canvas = nullptr;
    CanvasScaler* m_scaler = nullptr;
};

inline void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

} // namespace UITest
