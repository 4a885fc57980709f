/*
 * Builds the scene, templates and event recorder that the pop-up tests run on. The fixture's
 * constructor registers the templates by path and makes the root canvas; PublishCoreUI then puts
 * canvas and information template into a delegate, wraps it in a core UI and hands that to
 * Cantrel, and from there ShowPopup can find the canvas. Services, resources and events are
 * global, so whatever is registered or subscribed here is taken back by the matching destructor,
 * or it would reach the next test.
 */
#include "PopUpTestSupport.h"

#include "Core/Events/CoreEvents.h"
#include "Core/PopUps/PopUpInfo.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Resources.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Rectangle.h"
#include "Engine/UI/Text.h"

namespace PopUpTests
{

using namespace Engine;

// The order inside the builder matters: the pop-up's settings need the address of the finished
// text, and the button's binding needs the finished pop-up.
std::shared_ptr<const Template> MakeInfoPopUpTemplate()
{
    return std::make_shared<const Template>("PopUpInfo", [](SceneObject& root) {
        root.AddComponent<UI::Rectangle>(UI::RectangleSettings{.sizeDelta = {900.0f, 600.0f}});
        root.AddComponent<UI::Image>(UI::ImageSettings{.kind = UI::ImageKind::Sliced});

        SceneObject& body = root.GetScene().CreateObject("BodyText", &root.GetTransform());
        body.AddComponent<UI::Rectangle>().Stretch(40.0f, 160.0f, 40.0f, 40.0f);
        UI::Text& text = body.AddComponent<UI::Text>(UI::TextSettings{.text = INFO_TEMPLATE_TEXT});

        VLCore::PopUpInfo& popUp = root.AddComponent<VLCore::PopUpInfo>(VLCore::PopUpInfo::Settings{.bodyText = &text});

        SceneObject& close = root.GetScene().CreateObject("CloseButton", &root.GetTransform());
        close.AddComponent<UI::Rectangle>(UI::RectangleSettings{.anchorMin = {0.5f, 0.0f},
                                                                .anchorMax = {0.5f, 0.0f},
                                                                .pivot = {0.5f, 0.0f},
                                                                .sizeDelta = {360.0f, 120.0f}});
        close.AddComponent<UI::Image>();
        // Bound by method name, so a click depends on the pop-up registering a method under this
        // same constant.
        close.AddComponent<UI::Button>().Bind(UI::ButtonEvent::Clicked, popUp,
                                              VLCore::PopUpBase::ON_CLOSED_POP_UP_PRESSED_METHOD);
    });
}

// Listens to two pairs of events: the CoreEvents pair passes the pop-up itself, the UIEvents pair
// the open count. Each subscription stores this object's address, so the log must stay where it
// was built.
PopUpEventLog::PopUpEventLog()
{
    VLCore::CoreEvents::PopupShown.Subscribe(this, &PopUpEventLog::Shown);
    VLCore::CoreEvents::PopupClosed.Subscribe(this, &PopUpEventLog::Closed);
    VLCore::UIEvents::PopUpShown.Subscribe(this, &PopUpEventLog::ShownCount);
    VLCore::UIEvents::PopUpClosed.Subscribe(this, &PopUpEventLog::ClosedCount);
}

// Repeats each subscription with the same object and method. One left behind would call into a
// destroyed log when the next pop-up opens or closes.
PopUpEventLog::~PopUpEventLog()
{
    VLCore::CoreEvents::PopupShown.Unsubscribe(this, &PopUpEventLog::Shown);
    VLCore::CoreEvents::PopupClosed.Unsubscribe(this, &PopUpEventLog::Closed);
    VLCore::UIEvents::PopUpShown.Unsubscribe(this, &PopUpEventLog::ShownCount);
    VLCore::UIEvents::PopUpClosed.Unsubscribe(this, &PopUpEventLog::ClosedCount);
}

PopUpFixture::PopUpFixture()
{
    // Cantrel keeps the first services it is given, so anything left from an earlier test would
    // block the ones published here.
    VLCore::Cantrel::Shutdown();
    Resources::Register(PLAIN, [](SceneObject& root) {
        root.AddComponent<UI::Rectangle>();
        root.AddComponent<TestPopUp>();
    });
    Resources::Register(WITH_OUTRO, [](SceneObject& root) {
        root.AddComponent<UI::Rectangle>();
        auto& controller = root.AddComponent<AnimationController>();
        controller.AddState({.name = "Intro", .clip = std::make_shared<AnimationClip>("Intro", 0.25f, false)});
        // 0.5 seconds is 30 frames at 60 a second, the figure the outro tests count against.
        controller.AddState(
            {.name = "Outro", .clip = std::make_shared<AnimationClip>("Outro", OUTRO_SECONDS, false)});
        // The animator names its states by text, so these names have to match the ones given to
        // the controller above.
        root.AddComponent<VLCore::UIAnimator>(
            VLCore::UIAnimator::Settings{.animStates = {{.animationName = "Intro"}, {.animationName = "Outro"}}});
        root.AddComponent<TestPopUp>();
    });
    // Loads properly but holds no pop-up, for the case where the template is found and the
    // component is not.
    Resources::Register(NOT_A_POP_UP, [](SceneObject& root) { root.AddComponent<UI::Rectangle>(); });

    SceneObject& canvasObject = m_scene.CreateObject("Canvas");
    m_canvas = &canvasObject.AddComponent<UI::Canvas>();
    canvasObject.AddComponent<UI::CanvasScaler>();
}

PopUpFixture::~PopUpFixture()
{
    // Runs before the members are destroyed, so Cantrel lets go of its pointer to m_coreUI while
    // that object still exists.
    VLCore::Cantrel::Shutdown();
    Resources::Clear();
}

void PopUpFixture::PublishCoreUI(bool withCanvas)
{
    // The scene owns the delegate and m_interface merely points at it. Without a canvas the
    // delegate still carries the information template, so the canvas is the one thing missing.
    m_interface = &m_scene.CreateObject("Bootstrap").AddComponent<VLCore::CoreUIInterface>(
        VLCore::CoreUIInterface::Settings{.infoPopUp = MakeInfoPopUpTemplate(),
                                          .canvas = withCanvas ? m_canvas : nullptr});
    // The core UI lives inside the fixture's optional, so it has to be emplaced before its address
    // is passed on in the next line.
    m_coreUI.emplace(m_interface);
    VLCore::Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, &*m_coreUI, nullptr, nullptr);
}

} // namespace PopUpTests
