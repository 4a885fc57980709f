// Android builds only. What the engine needs of the activity's player view for haptic feedback, behind a small
// interface so that the haptics backend never touches JNI itself: the view's performHapticFeedback, the constants
// of android.view.HapticFeedbackConstants, and whether the device has a vibrator.
#pragma once

#include <jni.h>

#include <memory>
#include <optional>

namespace Engine
{

class AndroidPlayerView
{
public:
    AndroidPlayerView() = default;
    virtual ~AndroidPlayerView() = default;
    AndroidPlayerView(const AndroidPlayerView&) = delete;
    AndroidPlayerView& operator=(const AndroidPlayerView&) = delete;

    // A static int of android.view.HapticFeedbackConstants by name ("VIRTUAL_KEY"); nothing when it is missing.
    virtual std::optional<int> HapticFeedbackConstant(const char* name) = 0;
    // view.performHapticFeedback(constant): false when the view declined or the call failed.
    virtual bool PerformHapticFeedback(int constant) = 0;
    virtual bool HasVibrator() = 0;

    // Over JNI: `view` is the activity's player view (a global reference is kept until this goes). Nothing when
    // either is null.
    static std::unique_ptr<AndroidPlayerView> FromJni(JavaVM* vm, jobject view);
};

} // namespace Engine
