// The touch area in a headless scene with a real canvas and event system: presses on its rectangle become DOWN and
// UP on the class-wide event, and a release the UI lost in a screen transition is delivered once by an area that
// works in screen transitions.
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Rectangle.h"
#include "Engine/UI/UIMesh.h"
#include "Game/Input/TouchArea.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Engine;
using PressType = TouchArea::PressType;

const Vector2 CENTRE{270.0f, 480.0f};

class TouchAreaFixture : public testing::Test
{
protected:
    TouchAreaFixture()
    {
        TouchArea::ResetPressed();
        TouchArea::Input.Subscribe(TouchArea::InputEvent::Handler::FromFunction(
            this, [this](PressType press) { m_presses.push_back(press); }));
        m_canvas = &m_scene.CreateObject("Canvas").AddComponent<UI::Canvas>();
    }
    ~TouchAreaFixture() override
    {
        TouchArea::Input.Unsubscribe(TouchArea::InputEvent::Handler::FromFunction(this, {}));
        TouchArea::ResetPressed();
    }

    // A full-screen area under the canvas, on top of those made before it.
    TouchArea& MakeArea(const char* name, bool workInScreenTransition)
    {
        SceneObject& object = m_scene.CreateObject(name, &m_canvas->GetTransform());
        object.AddComponent<UI::Rectangle>().Stretch();
        return object.AddComponent<TouchArea>(TouchArea::Settings{.workInScreenTransition = workInScreenTransition});
    }

    void Press()
    {
        m_scene.GetPointers().QueuePress(0, CENTRE);
        m_scene.StepFrame();
    }
    void Release()
    {
        m_scene.GetPointers().QueueRelease(0, CENTRE);
        m_scene.StepFrame();
    }

    Scene m_scene;
    UI::Canvas* m_canvas = nullptr;
    std::vector<PressType> m_presses;
};

TEST_F(TouchAreaFixture, APressAndReleaseOnTheAreaAreOneDownAndOneUp)
{
    MakeArea("Area", true);
    m_scene.StepFrame();
    Press();
    EXPECT_EQ(m_presses, std::vector<PressType>{PressType::DOWN});
    EXPECT_TRUE(TouchArea::IsPressed());
    Release();
    EXPECT_EQ(m_presses, (std::vector<PressType>{PressType::DOWN, PressType::UP}))
        << "a release the UI delivered is not delivered again";
    EXPECT_FALSE(TouchArea::IsPressed());
}

TEST_F(TouchAreaFixture, ALostReleaseIsDeliveredExactlyOnceAndOnlyOncePerArea)
{
    TouchArea& next = MakeArea("NextScreenArea", true);
    TouchArea& pressed = MakeArea("StartScreenArea", false);
    m_scene.StepFrame();

    // The press lands on the top area, whose screen then goes away mid-press.
    Press();
    pressed.GetSceneObject().SetActive(false);
    Release();
    EXPECT_EQ(m_presses, (std::vector<PressType>{PressType::DOWN, PressType::UP}));
    EXPECT_FALSE(TouchArea::IsPressed());
    EXPECT_FALSE(next.WorksInScreenTransition()) << "used up";
    m_scene.StepFrames(3);
    EXPECT_EQ(m_presses.size(), 2u);

    // The same case again: this area delivers nothing more.
    pressed.GetSceneObject().SetActive(true);
    m_presses.clear();
    Press();
    pressed.GetSceneObject().SetActive(false);
    Release();
    EXPECT_EQ(m_presses, std::vector<PressType>{PressType::DOWN});
    EXPECT_TRUE(TouchArea::IsPressed()) << "the press stays open";
}

TEST_F(TouchAreaFixture, AnAreaThatDoesNotWorkInTransitionsDeliversNoLostRelease)
{
    MakeArea("NextScreenArea", false);
    TouchArea& pressed = MakeArea("StartScreenArea", false);
    m_scene.StepFrame();
    Press();
    pressed.GetSceneObject().SetActive(false);
    Release();
    EXPECT_EQ(m_presses, std::vector<PressType>{PressType::DOWN});
}

TEST_F(TouchAreaFixture, TheAreaDrawsNothing)
{
    TouchArea& area = MakeArea("Area", false);
    UI::UIMesh mesh;
    area.BuildMesh(mesh, {});
    EXPECT_TRUE(mesh.IsEmpty());
}

} // namespace
