/*
 * Builds the template for a message pop-up with one button: its builder function turns a root
 * object into the shared frame, then adds the text, the behaviour, the OK button and the
 * animation. The order follows the references: the label must exist before PopUpInfo is given its
 * address, and PopUpInfo must exist before the button can bind to it.
 */
#include "content/UI/InfoPopUp.h"

#include "content/UI/UIKit.h"

#include "Core/PopUps/PopUpInfo.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"

namespace Content
{

using namespace Engine;
using namespace Engine::UI;
using namespace Content::UIKit;

std::shared_ptr<const Template> MakeInfoPopUpTemplate()
{
    return std::make_shared<const Template>("PopUpInfo", [](SceneObject& root) {
        SceneObject& card = PopUpFrame(root, "Oops!", {880, 760}, Ink::PINK_DARK);
        Text& body = Label(card, "BodyText", {.sizeDelta = {740, 260}},
                           {.text = INFO_POP_UP_TEXT,
                            .size = 52,
                            .colour = Ink::PLUM,
                            .bestFit = true,
                            .bestFitMinSize = 26,
                            .bestFitMaxSize = 56},
                           {0, 10});

        auto& popUp = root.AddComponent<VLCore::PopUpInfo>(VLCore::PopUpInfo::Settings{.bodyText = &body});
        // Both anchors sit at the card's bottom centre, so the 120 is measured up from the bottom
        // edge and survives a change of card height.
        Button& ok = BigButton(card, "OK", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .sizeDelta = {400, 160}},
                               {0, 120}, Ink::GREEN, "OK");
        ok.Bind(ButtonEvent::Clicked, popUp, VLCore::PopUpBase::ON_CLOSED_POP_UP_PRESSED_METHOD);

        // The pop-up base plays "Outro" when it closes and waits for its end; "Intro" plays when it appears.
        auto& controller = root.AddComponent<AnimationController>();
        // The state names have to match the animationName entries given to UIAnimator below, and
        // the clips move the "Card" child that PopUpFrame made.
        controller.AddState({.name = "Intro", .clip = CardClip("Intro", true)});
        controller.AddState({.name = "Outro", .clip = CardClip("Outro", false)});
        controller.SetDefaultState("Intro");
        root.AddComponent<VLCore::UIAnimator>(
            VLCore::UIAnimator::Settings{.animStates = {{.animationName = "Intro"}, {.animationName = "Outro"}}});
    });
}

} // namespace Content
