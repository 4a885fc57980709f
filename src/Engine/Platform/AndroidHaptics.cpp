/*
 * Reads the feedback constant and motor state from the view once, then plays that constant on each
 * trigger.
 */
#include "Engine/Platform/AndroidHaptics.h"

namespace Engine
{

AndroidHaptics::AndroidHaptics(AndroidPlayerView& view)
    : m_view(view), m_feedbackConstant(view.HapticFeedbackConstant("VIRTUAL_KEY").value_or(1)),
      m_hasMotor(view.HasVibrator())
{
}

void AndroidHaptics::Trigger(HapticType /*type*/)
{
    m_view.PerformHapticFeedback(m_feedbackConstant);
}

} // namespace Engine
