// The reference picture of the customer's order on its panel: a tap enlarges it to look at closely (the scoop is
// frozen meanwhile) and another tap shrinks it back; the instruction text beside it collapses and zooms back in
// step. The panel keeps itself drawn above its siblings.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Object.h"

class ReferenceImage : public VLCore::BaseBehaviour
{
public:
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_SCALEDOWN = "ScaleDown";
    static constexpr const char* ANIM_SHOWREFERENCEIMAGE = "ShowReferenceImage";
    static constexpr const char* ANIM_SCALEDOWNFROMINTRO = "ScaleDownFromIntro";
    static constexpr const char* ANIM_SCALEUPTOVIEW = "ScaleUpToView";
    static constexpr const char* ANIM_SCALEUDOWNFROMVIEW = "ScaleUDownFromView";
    // The states of the instruction text's controller.
    static constexpr const char* ANIM_ZOOMUI = "ZoomUI";
    static constexpr const char* ANIM_COLLAPSEUI = "CollapseUI";
    // The names under which the panel's button and clips reach the two operations.
    static constexpr const char* ON_PRESSED_METHOD = "OnPressed";
    static constexpr const char* FINISHED_SCALING_METHOD = "FinishedScaling";

    struct Settings
    {
        // The panel's UI animator with "ScaleUpToView" and "ScaleUDownFromView"; none: the one on this object.
        Engine::Ref<VLCore::UIAnimator> animator;
        // The instruction text's controller with "ZoomUI" and "CollapseUI".
        Engine::Ref<Engine::AnimationController> textAnimator;
    };

    ReferenceImage() : ReferenceImage(Settings{}) {}
    explicit ReferenceImage(const Settings& settings);

    void OnCreate() override;
    void OnFrame() override;

    // Bound to the panel's button: enlarges or shrinks the picture, unless a scaling clip is still running.
    void OnPressed();
    // The finish notification of the scaling clips.
    void FinishedScaling();

    bool IsScaledUp() const { return m_isScaledUp; }
    bool IsAnimating() const { return m_isAnimating; }

private:
    Engine::Ref<VLCore::UIAnimator> m_animator;
    Engine::Ref<Engine::AnimationController> m_textAnimator;
    bool m_isScaledUp = false;
    bool m_isAnimating = false;
};
