// What the save-data tests share: a bucket whose keys are named after the kinds they hold, a delegate that adds
// it, a temporary folder, and a fixture that runs the manager over one store and can start it afresh over the
// same store, the way the next launch of the game would.
#pragma once

#include "Core/SaveData/BucketBase.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/SaveDataInterface.h"
#include "Core/SaveData/SaveDataManager.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/PlayerPreferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace SaveDataTests
{

class BucketTest : public VLCore::BucketBase
{
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_TEST";

    void AddKeys(VLCore::KeyBucketTable& keyBucketDict) override
    {
        BucketBase::AddKeys(keyBucketDict);
        for (const char* key : {"test_int", "test_long", "test_float", "test_bool", "test_string", "test_list",
                                "test_dictionary", "test_sub"})
        {
            RegisterKey(keyBucketDict, key);
        }
    }
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};

class TestSaveDataInterface : public VLCore::SaveDataInterface
{
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<VLCore::BucketBase>>& bucketsToAdd) override
    {
        bucketsToAdd.push_back(std::make_unique<BucketTest>());
    }
};

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("scoops-save-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A manager over an in-memory store, published through Cantrel as the start-up sequence would.
template <typename Interface>
class ManagerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_store = Engine::PlayerPreferences::InMemory();
        Start();
    }
    void TearDown() override { VLCore::Cantrel::Shutdown(); }

    // A new manager over the same store: the next launch of the game.
    void Start()
    {
        VLCore::Cantrel::Shutdown();
        m_manager = std::make_unique<VLCore::SaveDataManager>(*m_store);
        m_manager->Initialise(&m_interface);
        VLCore::Cantrel::InitialiseCoreCantrel(m_manager.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // The application going to the background, then the next launch.
    void PauseAndRestart()
    {
        m_manager->OnPause(true);
        Start();
    }

    Engine::PlayerPreferences& Store() { return *m_store; }
    VLCore::SaveDataManager& Manager() { return *m_manager; }

    std::unique_ptr<Engine::PlayerPreferences> m_store;
    Interface m_interface;
    std::unique_ptr<VLCore::SaveDataManager> m_manager;
};

// Keeps the many error lines some tests provoke off standard error while it lives.
class QuietLog
{
public:
    QuietLog() { Engine::Log::SetEchoToStandardError(false); }
    ~QuietLog() { Engine::Log::SetEchoToStandardError(true); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

} // namespace SaveDataTests
