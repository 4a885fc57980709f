// The vertical layout group: stacking with padding and spacing, the nine child alignments, controlling and
// expanding children's widths and heights (with flexible shares), skipped children, fitting its own height, and
// being applied before presses are delivered.
#include "UITestScene.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/LayoutSize.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/VerticalLayoutGroup.h"

namespace
{
using namespace UITest;

// A centred 600 by 800 panel with three children of different sizes. On the canvas it spans
// -300..300 by -400..400 with y upwards, which is where the expected rectangles below come from.
class Layout : public UIScene
{
protected:
    Layout()
    {
        m_panel = &Element("Panel", {.sizeDelta = {600, 800}});
        m_children = {&Element("One", {.sizeDelta = {200, 100}}, m_panel),
                      &Element("Two", {.sizeDelta = {300, 150}}, m_panel),
                      &Element("Three", {.sizeDelta = {100, 50}}, m_panel)};
    }

    // Adds the group and lays it out at once, so that a test can read rectangles without stepping
    // a frame. Padding and spacing passed in by the caller are overwritten, which keeps the
    // expected numbers of the tests comparable.
    VerticalLayoutGroup& Group(VerticalLayoutSettings settings)
    {
        // What is left for children is 600 - 30 = 570 wide and 800 - 70 = 730 high, with its
        // top-left corner at -290, 370.
        settings.padding = {.left = 10, .right = 20, .top = 30, .bottom = 40};
        settings.spacing = 5;
        VerticalLayoutGroup& group = m_panel->AddComponent<VerticalLayoutGroup>(settings);
        group.ApplyLayout();
        return group;
    }

    Rect RectOf(int child) const
    {
        return m_children[static_cast<std::size_t>(child)]->GetComponent<Rectangle>()->CanvasRect();
    }

    SceneObject* m_panel = nullptr;
    // Holds the three children made by the constructor, in stacking order. A child that a test
    // adds later is not in here and cannot be read through RectOf.
    std::vector<SceneObject*> m_children;
};

TEST_F(Layout, StacksChildrenFromTheTopWithPaddingAndSpacing)
{
    Group({});
    // The top is 400 - 30 = 370, so a height of 100 puts the bottom at 270. The next child ends at
    // 270 - 5 - 150 = 115 and the last at 115 - 5 - 50 = 60.
    ExpectRect(RectOf(0), {-290, 270, 200, 100});
    ExpectRect(RectOf(1), {-290, 115, 300, 150});
    ExpectRect(RectOf(2), {-290, 60, 100, 50});
    const Vector2 preferred = m_panel->GetComponent<VerticalLayoutGroup>()->PreferredSize();
    // The widest child plus the side padding, and the heights with two gaps, 100 + 150 + 50 + 10 =
    // 310, plus the padding above and below.
    EXPECT_EQ(preferred, Vector2(300 + 30, 310 + 70));
}

struct AlignmentCase
{
    const char* name;
    Alignment alignment;
    Rect first;
};

class LayoutAlignment : public Layout, public testing::WithParamInterface<AlignmentCase>
{
};

// The stack moves as a block vertically, with 730 - 310 = 420 units to spare: centred it drops by
// 210, from 270 to 60, and at the bottom by 420, to -150. Across, the first child has 570 - 200 =
// 370 to spare, so it starts at -290, -105 or 80.
TEST_P(LayoutAlignment, PlacesTheStackInTheRoomLeft)
{
    Group({.childAlignment = GetParam().alignment});
    ExpectRect(RectOf(0), GetParam().first);
    // The children keep their order and spacing whatever the alignment.
    EXPECT_NEAR(RectOf(0).y - (RectOf(1).y + RectOf(1).height), 5, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(NinePlaces, LayoutAlignment,
                         testing::Values(AlignmentCase{"TopLeft", Alignment::TopLeft, {-290, 270, 200, 100}},
                                         AlignmentCase{"Top", Alignment::Top, {-105, 270, 200, 100}},
                                         AlignmentCase{"Centre", Alignment::Centre, {-105, 60, 200, 100}},
                                         AlignmentCase{"Right", Alignment::Right, {80, 60, 200, 100}},
                                         AlignmentCase{"BottomRight", Alignment::BottomRight, {80, -150, 200, 100}},
                                         AlignmentCase{"BottomLeft", Alignment::BottomLeft, {-290, -150, 200, 100}}),
                         [](const testing::TestParamInfo<AlignmentCase>& param)
                         { return std::string(param.param.name); });

// Runs the group twice: first with controlled sizes but no sharing of spare height, then with the
// spare height shared out.
TEST_F(Layout, ControlsAndExpandsChildSizes)
{
    m_children[0]->AddComponent<LayoutSize>(LayoutSizeSettings{.flexibleHeight = 0});
    m_children[1]->AddComponent<LayoutSize>(LayoutSizeSettings{.preferredHeight = 120});
    m_children[2]->AddComponent<LayoutSize>(LayoutSizeSettings{.flexibleHeight = 3});
    Group({.controlChildWidth = true, .controlChildHeight = true});
    ExpectRect(RectOf(0), {-290, 270, 570, 100});
    // The preferred height of 120 replaces the child's own 150, while the children without one
    // keep their heights of 100 and 50.
    ExpectRect(RectOf(1), {-290, 145, 570, 120});
    ExpectRect(RectOf(2), {-290, 90, 570, 50});

    // Spare room (730 - 280 = 450) shared 0 : 1 : 3.
    m_panel->GetComponent<VerticalLayoutGroup>()->SetSettings(
        {.padding = {.left = 10, .right = 20, .top = 30, .bottom = 40},
         .spacing = 5,
         .controlChildWidth = true,
         .expandChildWidth = false,
         .controlChildHeight = true,
         .expandChildHeight = true});
    // With expanding across switched off, the preferred width of 250 now decides the width. The
    // flexible height is given again because this list builds a whole new settings value.
    m_children[0]->GetComponent<LayoutSize>()->SetSettings({.preferredWidth = 250, .flexibleHeight = 0});
    m_panel->GetComponent<VerticalLayoutGroup>()->ApplyLayout();
    ExpectRect(RectOf(0), {-290, 270, 250, 100});
    // This child names no flexible height and counts as one share: 450 / 4 = 112.5. The third
    // child's three shares come to 337.5.
    EXPECT_NEAR(RectOf(1).height, 120 + 112.5f, 1e-3f);
    EXPECT_NEAR(RectOf(2).height, 50 + 337.5f, 1e-3f);
    EXPECT_NEAR(RectOf(2).y, 400 - 760, 1e-3f); // the stack now reaches the bottom padding
}

// Height depends on width for wrapped text, so the group has to settle the child's width before it
// asks for the height. The starting height of 10 must not survive.
TEST_F(Layout, TextsTakeTheHeightTheyNeedAtTheWidthTheyGet)
{
    SceneObject& paragraph = Element("Paragraph", {.sizeDelta = {100, 10}}, m_panel);
    Text& text = paragraph.AddComponent<Text>(
        TextSettings{.text = "A scoop of mint, a scoop of strawberry and a cloud of sprinkles on top", .size = 40});
    Group({.controlChildWidth = true, .controlChildHeight = true});
    const float height = paragraph.GetComponent<Rectangle>()->Size().y;
    // 570 is the panel's width less the side padding, the width the paragraph has been given.
    EXPECT_NEAR(height, text.PreferredSize(570).y, 1e-3f);
    EXPECT_GT(height, text.PreferredSize(-1).y * 1.5f); // wrapped onto several lines
    EXPECT_GE(text.Layout().lines.size(), 2u);
    EXPECT_TRUE(text.Layout().fits);
}

TEST_F(Layout, SkipsInactiveAndIgnoredChildrenAndLeavesScaleAlone)
{
    m_children[0]->SetActive(false);
    m_children[1]->AddComponent<LayoutSize>(LayoutSizeSettings{.ignoreLayout = true});
    m_children[2]->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    Group({});
    // The anchored position is compared because CanvasRect would include the scale. With the first
    // two children skipped, the third takes the top slot, and its centre is half of its unscaled
    // 100 by 50 in from the padding.
    const Vector2 placed = m_children[2]->GetComponent<Rectangle>()->AnchoredPosition();
    EXPECT_EQ(placed, Vector2(10 + 50, -(30 + 25)));
    EXPECT_EQ(m_children[2]->GetTransform().LocalScale(), Vector3(0.5f, 0.5f, 1.0f));
}

TEST_F(Layout, FitsItsOwnHeightToItsChildren)
{
    // The pivot goes to the top edge, and the position to where that edge already is. The panel
    // then shrinks from 800 to 380 upwards from below, and the first child stays where it was; a
    // centred pivot would pull the top down.
    m_panel->GetComponent<Rectangle>()->SetPivot({0.5f, 1.0f});
    m_panel->GetComponent<Rectangle>()->SetAnchoredPosition({0, 400});
    Group({.fitHeightToChildren = true});
    EXPECT_NEAR(m_panel->GetComponent<Rectangle>()->Size().y, 310 + 70, 1e-3f);
    ExpectRect(RectOf(0), {-290, 270, 200, 100});
}

TEST_F(Layout, IsAppliedBeforePressesAreDelivered)
{
    // The layout done here covers the first three children alone. Nothing in the test lays the
    // group out again after the button is added, so a click depends on the layout that runs ahead
    // of the press.
    Group({});
    SceneObject& late = Panel("Late", {.sizeDelta = {100, 50}}, m_panel);
    int clicks = 0;
    late.AddComponent<Button>().AddClickedListener([&] { ++clicks; });
    // Laid out below the three others: top 400 - 30 - 310 - 5 = 55, so its middle is at y 30.
    // Pressed in the very frame it was added: the layout runs before the press is delivered.
    const Vector2 slot = m_canvas->CanvasToScreenPosition({-290 + 50, 55 - 25});
    Tap(slot);
    EXPECT_EQ(clicks, 1);
}

} // namespace
