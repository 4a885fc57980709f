// What the scene tests share: a quiet log, fresh singletons, the facades' core and a haptics service that records
// what it was asked for, around a headless scene.
#pragma once

#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/HapticsService.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace SceneTests
{

class RecordingHaptics final : public VLCore::HapticsService
{
public:
    void Trigger(int hapticType) override { triggered.push_back(hapticType); }
    void TriggerBurst(int, float, int, bool) override {}
    bool GetSupported() const override { return true; }
    bool GetEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    std::vector<int> triggered;
};

class QuietScene : public testing::Test
{
protected:
    QuietScene()
    {
        Engine::Log::SetEchoToStandardError(false);
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        VLCore::Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        VLCore::Cantrel::InitialiseHapticsCantrel(&m_haptics);
        m_scene.MakeCurrent();
    }
    ~QuietScene() override
    {
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        VLCore::Cantrel::Shutdown();
        Engine::Log::SetEchoToStandardError(true);
    }

    RecordingHaptics m_haptics;
    Engine::Scene m_scene;
};

} // namespace SceneTests
