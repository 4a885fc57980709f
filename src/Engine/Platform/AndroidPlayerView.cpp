/*
 * Answers questions about an Android view by calling Java through JNI. FromJni checks its
 * arguments, takes the calling thread's environment and hands out a JniPlayerView, which keeps the
 * Java VM pointer and a global reference to the view. Its public methods begin by asking Env for
 * the current thread's environment and give an empty or false answer when there is none. They then
 * look up classes and method or field IDs by name, with Failed turning a Java exception into a
 * plain bool between steps.
 */
#include "Engine/Platform/AndroidPlayerView.h"

namespace Engine
{

namespace
{

// Every call attaches the calling thread when it is not attached yet (the game's main thread is not a Java
// thread) and clears a pending Java exception, so that a failed call reads as "no" rather than a crash later.
class JniPlayerView final : public AndroidPlayerView
{
public:
    // The caller's reference may be a local one, which belongs to one thread and dies when its
    // native call returns; the global reference outlives both and keeps the view from being
    // garbage collected.
    JniPlayerView(JavaVM* vm, JNIEnv* env, jobject view) : m_vm(vm), m_view(env->NewGlobalRef(view)) {}
    ~JniPlayerView() override
    {
        if (JNIEnv* env = Env(); env != nullptr)
        {
            env->DeleteGlobalRef(m_view);
        }
    }

    std::optional<int> HapticFeedbackConstant(const char* name) override
    {
        JNIEnv* env = Env();
        if (env == nullptr)
        {
            return std::nullopt;
        }
        // A framework class, so FindClass can resolve it even on a natively attached thread, where
        // the app's own classes are out of its reach.
        jclass constants = env->FindClass("android/view/HapticFeedbackConstants");
        if (Failed(env) || constants == nullptr)
        {
            return std::nullopt;
        }
        const jfieldID field = env->GetStaticFieldID(constants, name, "I");
        // Zero is a real constant (LONG_PRESS), so a failed lookup has to stay an empty optional
        // and not become 0.
        std::optional<int> value;
        if (!Failed(env) && field != nullptr)
        {
            const jint read = env->GetStaticIntField(constants, field);
            if (!Failed(env))
            {
                value = static_cast<int>(read);
            }
        }
        // No Java frame returns on a natively attached thread, so local references would pile up
        // there unless deleted by hand.
        env->DeleteLocalRef(constants);
        return value;
    }

    bool PerformHapticFeedback(int constant) override
    {
        JNIEnv* env = Env();
        if (env == nullptr)
        {
            return false;
        }
        jclass viewClass = env->GetObjectClass(m_view);
        const jmethodID perform = env->GetMethodID(viewClass, "performHapticFeedback", "(I)Z");
        bool done = false;
        if (!Failed(env) && perform != nullptr)
        {
            done = env->CallBooleanMethod(m_view, perform, static_cast<jint>(constant)) == JNI_TRUE && !Failed(env);
        }
        env->DeleteLocalRef(viewClass);
        return done;
    }

    bool HasVibrator() override
    {
        JNIEnv* env = Env();
        if (env == nullptr)
        {
            return false;
        }
        // view.getContext().getSystemService("vibrator").hasVibrator()
        jclass viewClass = env->GetObjectClass(m_view);
        const jmethodID getContext = env->GetMethodID(viewClass, "getContext", "()Landroid/content/Context;");
        env->DeleteLocalRef(viewClass);
        if (Failed(env) || getContext == nullptr)
        {
            return false;
        }
        jobject context = env->CallObjectMethod(m_view, getContext);
        if (Failed(env) || context == nullptr)
        {
            return false;
        }
        jclass contextClass = env->GetObjectClass(context);
        const jmethodID getService =
            env->GetMethodID(contextClass, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;");
        env->DeleteLocalRef(contextClass);
        jstring serviceName = env->NewStringUTF("vibrator");
        jobject vibrator = (Failed(env) || getService == nullptr) ? nullptr
                                                                  : env->CallObjectMethod(context, getService, serviceName);
        env->DeleteLocalRef(serviceName);
        env->DeleteLocalRef(context);
        if (Failed(env) || vibrator == nullptr)
        {
            return false;
        }
        jclass vibratorClass = env->GetObjectClass(vibrator);
        const jmethodID hasVibrator = env->GetMethodID(vibratorClass, "hasVibrator", "()Z");
        env->DeleteLocalRef(vibratorClass);
        bool has = false;
        if (!Failed(env) && hasVibrator != nullptr)
        {
            has = env->CallBooleanMethod(vibrator, hasVibrator) == JNI_TRUE && !Failed(env);
        }
        env->DeleteLocalRef(vibrator);
        return has;
    }

private:
    // Looked up for each call and not cached, because a JNIEnv belongs to a single thread. A
    // result other than JNI_OK or JNI_EDETACHED, such as an unsupported JNI version, gives null.
    JNIEnv* Env() const
    {
        void* env = nullptr;
        const jint state = m_vm->GetEnv(&env, JNI_VERSION_1_6);
        if (state == JNI_EDETACHED)
        {
            // The NDK's jni.h takes a JNIEnv**, a desktop JDK's (which checks this file off Android) a void**.
#if defined(__ANDROID__)
            JNIEnv* attached = nullptr;
            return m_vm->AttachCurrentThread(&attached, nullptr) == JNI_OK ? attached : nullptr;
#else
            void* attached = nullptr;
            return m_vm->AttachCurrentThread(&attached, nullptr) == JNI_OK ? static_cast<JNIEnv*>(attached) : nullptr;
#endif
        }
        return state == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
    }

    // Clears what it finds, so a second call straight after a true one returns false: act on the
    // first answer. Where it is joined with a null test it stands first, so that the exception is
    // cleared even when the result is null too.
    static bool Failed(JNIEnv* env)
    {
        if (env->ExceptionCheck() == JNI_TRUE)
        {
            env->ExceptionClear();
            return true;
        }
        return false;
    }

    JavaVM* m_vm = nullptr;
    jobject m_view = nullptr;
};

} // namespace

std::unique_ptr<AndroidPlayerView> AndroidPlayerView::FromJni(JavaVM* vm, jobject view)
{
    if (vm == nullptr || view == nullptr)
    {
        return nullptr;
    }
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK)
    {
        return nullptr; // called from the Java side, where the thread is attached
    }
    return std::make_unique<JniPlayerView>(vm, static_cast<JNIEnv*>(env), view);
}

} // namespace Engine
