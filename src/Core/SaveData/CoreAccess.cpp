/*
 * Routes calls for save data, the core UI, touch state, device settings, notifications and the
 * network to the managers handed over through Initialise. Each call tests the pointer it needs, so
 * the members can be called before start-up has supplied the managers. What is lost in that time
 * stays lost: a write is dropped, not queued, and a read does not tell the caller whether its
 * result was stored or is the fallback. The save-data members also reorder their arguments, since
 * the sub-key comes last here and second in SaveDataManager.
 */
#include "Core/SaveData/CoreAccess.h"

#include "Core/Input/VLInputController.h"
#include "Core/PopUps/CoreUI.h"
#include "Core/Startup/DeviceSettingsManager.h"
#include "Core/Startup/LocalPushNotification.h"
#include "Core/Startup/NetworkSettingsManager.h"

#include <utility>

namespace VLCore
{

namespace
{
// Takes the field by reference so that the assignment reaches the member itself. The first
// non-null pointer wins: a null argument leaves the field open for a later call, and a second
// service is ignored. Both arguments must have the same pointer type, or T cannot be deduced.
template <typename T>
void KeepFirst(T*& field, T* given)
{
    if (field == nullptr)
    {
        field = given;
    }
}
} // namespace

// Each field is settled on its own, so the services may arrive over several calls: one that passes
// only coreUI and nulls elsewhere fills that field and leaves the other empty ones open. A kept
// pointer is not replaced or cleared here, so the object behind it must outlive the calls made
// through this class.
void CoreAccess::Initialise(SaveDataManager* saveDataManager, UseStatsManager* useStatsManager,
                            DeviceSettingsManager* deviceSettingsManager, LocalPushNotification* localPushNotification,
                            CoreUI* coreUI, NetworkSettingsManager* networkSettingsManager,
                            VLInputController* inputController)
{
    KeepFirst(m_saveDataManager, saveDataManager);
    KeepFirst(m_useStatsManager, useStatsManager);
    KeepFirst(m_deviceSettingsManager, deviceSettingsManager);
    KeepFirst(m_localPushNotification, localPushNotification);
    KeepFirst(m_coreUI, coreUI);
    KeepFirst(m_networkSettingsManager, networkSettingsManager);
    KeepFirst(m_inputController, inputController);
}

// ---------------------------------------------------------------------------------------------------------------
// Save data

std::int32_t CoreAccess::GetInt(std::string_view bucketKey, std::int32_t defaultValue, std::string_view subKey) const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetInt(bucketKey, subKey, defaultValue) : defaultValue;
}

void CoreAccess::SetInt(std::string_view bucketKey, std::int32_t value, std::string_view subKey)
{
    if (m_saveDataManager != nullptr)
    {
        m_saveDataManager->SetInt(bucketKey, subKey, value);
    }
}

std::int64_t CoreAccess::GetLong(std::string_view bucketKey, std::int64_t defaultValue, std::string_view subKey) const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetLong(bucketKey, subKey, defaultValue) : defaultValue;
}

void CoreAccess::SetLong(std::string_view bucketKey, std::int64_t value, std::string_view subKey)
{
    if (m_saveDataManager != nullptr)
    {
        m_saveDataManager->SetLong(bucketKey, subKey, value);
    }
}

std::string CoreAccess::GetString(std::string_view bucketKey, std::string_view defaultValue,
                                  std::string_view subKey) const
{
    // All three arguments are string views, so the compiler would accept the sub-key and the
    // default in the wrong order. The fallback is copied into a new string, so the result does not
    // depend on the caller's view staying alive.
    return m_saveDataManager != nullptr ? m_saveDataManager->GetString(bucketKey, subKey, defaultValue)
                                        : std::string(defaultValue);
}

void CoreAccess::SetString(std::string_view bucketKey, std::string_view value, std::string_view subKey)
{
    if (m_saveDataManager != nullptr)
    {
        // As in GetString, swapping the sub-key and the value would still compile.
        m_saveDataManager->SetString(bucketKey, subKey, value);
    }
}

bool CoreAccess::GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey) const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetBool(bucketKey, subKey, defaultValue) : defaultValue;
}

void CoreAccess::SetBool(std::string_view bucketKey, bool value, std::string_view subKey)
{
    if (m_saveDataManager != nullptr)
    {
        m_saveDataManager->SetBool(bucketKey, subKey, value);
    }
}

float CoreAccess::GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey) const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetFloat(bucketKey, subKey, defaultValue) : defaultValue;
}

void CoreAccess::SetFloat(std::string_view bucketKey, float value, std::string_view subKey)
{
    if (m_saveDataManager != nullptr)
    {
        m_saveDataManager->SetFloat(bucketKey, subKey, value);
    }
}

void CoreAccess::DeleteKey(std::string_view bucketKey, std::string_view subKey)
{
    if (m_saveDataManager != nullptr)
    {
        m_saveDataManager->DeleteKey(bucketKey, subKey);
    }
}

void CoreAccess::SaveBucketData()
{
    if (m_saveDataManager != nullptr)
    {
        m_saveDataManager->Save();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The core UI, the input filter and the periphery

void CoreAccess::ShowPopUpInfo(std::function<void()> closedCallback, std::string_view overrideBodyText)
{
    if (m_coreUI != nullptr)
    {
        // The callback is moved on, so it is spent after this call. Without a core UI it is
        // dropped without being called.
        m_coreUI->ShowInfoPopUp(std::move(closedCallback), overrideBodyText);
    }
}

Engine::UI::Canvas* CoreAccess::GetCanvas() const
{
    // Callers have to handle null, which is the result until a core UI is kept.
    return m_coreUI != nullptr ? m_coreUI->GetCanvas() : nullptr;
}

bool CoreAccess::GetMouseButtonDown(int fingerIndex) const
{
    return m_inputController != nullptr && m_inputController->GetMouseButtonDown(fingerIndex);
}

bool CoreAccess::GetMouseButtonUp(int fingerIndex) const
{
    return m_inputController != nullptr && m_inputController->GetMouseButtonUp(fingerIndex);
}

bool CoreAccess::GetMouseButton(int fingerIndex) const
{
    return m_inputController != nullptr && m_inputController->GetMouseButton(fingerIndex);
}

std::string CoreAccess::DeviceGetLanguageCode() const
{
    return m_deviceSettingsManager != nullptr ? m_deviceSettingsManager->GetLanguageCode() : std::string();
}

std::string CoreAccess::DeviceGetRegion() const
{
    return m_deviceSettingsManager != nullptr ? m_deviceSettingsManager->GetRegion() : std::string();
}

void CoreAccess::CreateLocalPushNotification(std::int64_t inMilisecons, std::string_view title,
                                             std::string_view messageBody, std::string_view cancelKey)
{
    if (m_localPushNotification != nullptr)
    {
        m_localPushNotification->CreateNotification(inMilisecons, title, messageBody, cancelKey);
    }
}

bool CoreAccess::CheckForConnectionToPlay(std::function<void()> closedCallback)
{
    // A missing manager counts as connected, hence the || where the other bool members use &&. On
    // that path the callback is not called.
    return m_networkSettingsManager == nullptr || m_networkSettingsManager->CheckForConnectionToPlay(closedCallback);
}

bool CoreAccess::IsAirplaneMode() const
{
    // Without a manager this says false, which agrees with CheckForConnectionToPlay letting the
    // player through.
    return m_networkSettingsManager != nullptr && m_networkSettingsManager->IsAirplaneMode();
}

} // namespace VLCore
