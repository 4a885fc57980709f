/*
 * Toggles a panel between small and enlarged with two flags. OnPressed starts a clip and shuts out
 * further taps, and FinishedScaling flips the state and lets taps in again. The scoop is frozen
 * from the start of enlarging until shrinking has ended.
 */
#include "Game/Scene/ReferenceImage.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Game/Flow/GameManager.h"

ReferenceImage::ReferenceImage(const Settings& settings)
    : m_animator(settings.animator), m_textAnimator(settings.textAnimator)
{
    ExposeMethod(ON_PRESSED_METHOD, [this] { OnPressed(); });
    ExposeMethod(FINISHED_SCALING_METHOD, [this] { FinishedScaling(); });
}

void ReferenceImage::OnCreate()
{
    if (m_animator.IsNone())
    {
        m_animator = GetComponent<VLCore::UIAnimator>();
    }
}

void ReferenceImage::OnFrame()
{
    // Drawn above its siblings: a canvas draws later siblings on top, and screens come and go beside the panel.
    Engine::Transform& transform = GetTransform();
    // The last of 3 children has index 2, so a panel already in last place is not moved again.
    if (const Engine::Transform* parent = transform.Parent();
        parent != nullptr && transform.SiblingIndex() != parent->ChildCount() - 1)
    {
        transform.SetAsLastSibling();
    }
}

void ReferenceImage::OnPressed()
{
    if (m_isAnimating)
    {
        return;
    }
    // Set before the clip starts, so that a finish callback finds the flag already set and can
    // clear it.
    m_isAnimating = true;
    if (m_isScaledUp)
    {
        m_animator->PlayAnimation(ANIM_SCALEUDOWNFROMVIEW, [this] { FinishedScaling(); });
    }
    else
    {
        m_animator->PlayAnimation(ANIM_SCALEUPTOVIEW, [this] { FinishedScaling(); });
        // The scoop stays where it is while the player looks at the picture.
        GameManager::Instance()->EnableScoopMovement(false);
    }
}

void ReferenceImage::FinishedScaling()
{
    // The state is flipped, not set, so it stays in step with the picture through one call per
    // clip.
    m_isAnimating = false;
    m_isScaledUp = !m_isScaledUp;
    Engine::AnimationController* text = m_textAnimator.Get();
    if (m_isScaledUp)
    {
        if (text != nullptr)
        {
            text->Play(ANIM_COLLAPSEUI, 0, 0.0f);
        }
    }
    else
    {
        if (text != nullptr)
        {
            text->Play(ANIM_ZOOMUI, 0, 0.0f);
        }
        GameManager::Instance()->EnableScoopMovement(true);
    }
}
