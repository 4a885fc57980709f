// What the pop-up tests share: a headless scene with a root canvas published through Cantrel's core UI, pop-up
// templates (plain, with an "Outro" state, without a pop-up, and the information pop-up as content would author
// it), and counters of the framework's pop-up events.
#pragma once

#include "Core/PopUps/CoreUI.h"
#include "Core/PopUps/CoreUIInterface.h"
#include "Core/PopUps/PopUpBase.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Template.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace PopUpTests
{

inline constexpr const char* PLAIN = "Tests/PopUps/Plain";
inline constexpr const char* WITH_OUTRO = "Tests/PopUps/WithOutro";
inline constexpr const char* NOT_A_POP_UP = "Tests/PopUps/NotAPopUp";
inline constexpr float OUTRO_SECONDS = 0.5f;

class TestPopUp : public VLCore::PopUpBase
{
};

// Another kind, for the input filter's type test.
class OtherPopUp : public VLCore::PopUpBase
{
};

// The information pop-up as content authors it: a rounded panel, a body text and a close button bound to
// OnClosedPopUpPressed.
std::shared_ptr<const Engine::Template> MakeInfoPopUpTemplate();
inline constexpr const char* INFO_TEMPLATE_TEXT = "Something went wrong.";

// Records what the framework's pop-up events said.
class PopUpEventLog
{
public:
    PopUpEventLog();
    ~PopUpEventLog();
    PopUpEventLog(const PopUpEventLog&) = delete;
    PopUpEventLog& operator=(const PopUpEventLog&) = delete;

    std::vector<VLCore::PopUpBase*> shown;
    std::vector<VLCore::PopUpBase*> closed;
    std::vector<int> shownCounts;
    std::vector<int> closedCounts;

private:
    void Shown(VLCore::PopUpBase* popUp) { shown.push_back(popUp); }
    void Closed(VLCore::PopUpBase* popUp) { closed.push_back(popUp); }
    void ShownCount(int count) { shownCounts.push_back(count); }
    void ClosedCount(int count) { closedCounts.push_back(count); }
};

class PopUpFixture : public testing::Test
{
protected:
    PopUpFixture();
    ~PopUpFixture() override;

    // Publishes a core UI whose delegate has the canvas (none: a delegate without a canvas).
    void PublishCoreUI(bool withCanvas = true);

    Engine::Scene m_scene;
    Engine::UI::Canvas* m_canvas = nullptr;
    VLCore::CoreUIInterface* m_interface = nullptr;
    std::optional<VLCore::CoreUI> m_coreUI;
};

} // namespace PopUpTests
