// The core services behind Cantrel::Core(): save data, and the shortcuts to the core UI, the input filter, use
// statistics, device and network settings and local notifications. Every member tolerates a missing service: it
// does nothing and gives the default (false for touch queries, true for the connection check, an empty list).
// The services are borrowed: the start-up sequence owns them for the whole process.
#pragma once

#include "Core/SaveData/SaveDataManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI
{
class Canvas;
}

namespace VLCore
{

class CoreUI;
class VLInputController;
class UseStatsManager;
class DeviceSettingsManager;
class LocalPushNotification;
class NetworkSettingsManager;

class CoreAccess
{
public:
    // Keeps each service it is given only while its own field is still empty.
    void Initialise(SaveDataManager* saveDataManager, UseStatsManager* useStatsManager,
                    DeviceSettingsManager* deviceSettingsManager, LocalPushNotification* localPushNotification,
                    CoreUI* coreUI, NetworkSettingsManager* networkSettingsManager, VLInputController* inputController);

    // Save data: the manager's operations with the default or value before the sub-key (empty: none).
    std::int32_t GetInt(std::string_view bucketKey, std::int32_t defaultValue, std::string_view subKey = "") const;
    void SetInt(std::string_view bucketKey, std::int32_t value, std::string_view subKey = "");
    std::int64_t GetLong(std::string_view bucketKey, std::int64_t defaultValue, std::string_view subKey = "") const;
    void SetLong(std::string_view bucketKey, std::int64_t value, std::string_view subKey = "");
    std::string GetString(std::string_view bucketKey, std::string_view defaultValue,
                          std::string_view subKey = "") const;
    void SetString(std::string_view bucketKey, std::string_view value, std::string_view subKey = "");
    bool GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey = "") const;
    void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = "");
    float GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey = "") const;
    void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = "");
    template <typename T>
    std::vector<T> GetList(std::string_view bucketKey, std::string_view subKey = "") const
    {
        return m_saveDataManager != nullptr ? m_saveDataManager->GetList<T>(bucketKey, subKey) : std::vector<T>{};
    }
    template <typename T>
    void SetList(std::string_view bucketKey, const std::vector<T>& list, std::string_view subKey = "")
    {
        if (m_saveDataManager != nullptr)
        {
            m_saveDataManager->SetList<T>(bucketKey, subKey, list);
        }
    }
    template <typename K, typename V>
    std::map<K, V> GetDictionary(std::string_view bucketKey, std::string_view subKey = "") const
    {
        return m_saveDataManager != nullptr ? m_saveDataManager->GetDictionary<K, V>(bucketKey, subKey)
                                            : std::map<K, V>{};
    }
    template <typename K, typename V>
    void SetDictionary(std::string_view bucketKey, const std::map<K, V>& dictionary, std::string_view subKey = "")
    {
        if (m_saveDataManager != nullptr)
        {
            m_saveDataManager->SetDictionary<K, V>(bucketKey, subKey, dictionary);
        }
    }
    void DeleteKey(std::string_view bucketKey, std::string_view subKey = "");
    // Writes the changed buckets and flushes the store.
    void SaveBucketData();

    // Core UI: the information pop-up (empty text: the pop-up's own) and the root canvas.
    void ShowPopUpInfo(std::function<void()> closedCallback = {}, std::string_view overrideBodyText = {});
    Engine::UI::Canvas* GetCanvas() const;
    // The input filter's touch state of a finger this frame; false without a controller.
    bool GetMouseButtonDown(int fingerIndex) const;
    bool GetMouseButtonUp(int fingerIndex) const;
    bool GetMouseButton(int fingerIndex) const;
    // Periphery.
    UseStatsManager* GetUseStats() const { return m_useStatsManager; }
    std::string DeviceGetLanguageCode() const;
    std::string DeviceGetRegion() const;
    // Local notifications have no effect in this game.
    void CreateLocalPushNotification(std::int64_t inMilisecons, std::string_view title, std::string_view messageBody,
                                     std::string_view cancelKey);
    // The network check lets the player play: true.
    bool CheckForConnectionToPlay(std::function<void()> closedCallback);
    bool IsAirplaneMode() const;

    SaveDataManager* GetSaveDataManager() const { return m_saveDataManager; }

private:
    SaveDataManager* m_saveDataManager = nullptr;
    UseStatsManager* m_useStatsManager = nullptr;
    DeviceSettingsManager* m_deviceSettingsManager = nullptr;
    LocalPushNotification* m_localPushNotification = nullptr;
    CoreUI* m_coreUI = nullptr;
    NetworkSettingsManager* m_networkSettingsManager = nullptr;
    VLInputController* m_inputController = nullptr;
};

} // namespace VLCore
