/*
 * Keeps counts of boots, sessions and plays, together with install and session times, as values in
 * the save data rather than in members. Initialise has to come first: it stores the manager, fills
 * in the first-install values, resets the per-version counters when the version changed, counts
 * the boot and opens a session. OnPause then closes and reopens sessions, with m_inSession telling
 * whether one is open and m_sessionStart when it began. Without a manager the getters answer zero
 * or empty text and OnPause does nothing.
 */
#include "Core/Startup/UseStatsManager.h"

#include "Core/Events/CoreEvents.h"
#include "Core/SaveData/SaveDataManager.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace VLCore
{

UseStatsManager::UseStatsManager() : UseStatsManager(Settings{}) {}

UseStatsManager::UseStatsManager(Settings settings)
    : m_appVersion(std::move(settings.appVersion)), m_epochMilliseconds(std::move(settings.epochMilliseconds))
{
}

// A clock given in the settings wins over the system clock; either way the result is used as epoch
// milliseconds.
std::int64_t UseStatsManager::Now() const
{
    if (m_epochMilliseconds)
    {
        return m_epochMilliseconds();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reads, adds one and writes back; a counter not stored yet reads as 0 and so becomes 1. The
// manager is used without a check, so callers must have made sure that it is set.
void UseStatsManager::Increment(const char* key)
{
    m_saveDataManager->SetInt(key, "", m_saveDataManager->GetInt(key, "", 0) + 1);
}

void UseStatsManager::Initialise(SaveDataManager* saveDataManager)
{
    m_saveDataManager = saveDataManager;
    if (m_saveDataManager == nullptr)
    {
        return;
    }
    SaveDataManager& data = *m_saveDataManager;
    const std::int64_t now = Now();
    // Zero stands for "never stored", so later boots leave the first install time alone.
    if (data.GetLong(INSTALL_TIME, "", 0) == 0)
    {
        data.SetLong(INSTALL_TIME, "", now);
    }
    if (data.GetString(ORIGINAL_INSTALL_VERSION, "", "").empty())
    {
        data.SetString(ORIGINAL_INSTALL_VERSION, "", m_appVersion);
    }
    if (data.GetString(CURRENT_INSTALL_VERSION, "", "") != m_appVersion)
    {
        // An update (or the first start): the per-version counters start again.
        data.SetString(CURRENT_INSTALL_VERSION, "", m_appVersion);
        // Both resets must come before the increments below, so that the first boot of a new
        // version leaves each of these counters at 1.
        data.SetInt(BOOT_COUNT_THIS_VERSION, "", 0);
        data.SetInt(SESSION_COUNT_THIS_VERSION, "", 0);
    }
    Increment(BOOT_COUNT);
    Increment(BOOT_COUNT_THIS_VERSION);
    OpenSession();
}

void UseStatsManager::OpenSession()
{
    Increment(SESSION_COUNT);
    Increment(SESSION_COUNT_THIS_VERSION);
    m_sessionStart = Now();
    m_inSession = true;
}

void UseStatsManager::OnPause(bool paused)
{
    if (m_saveDataManager == nullptr)
    {
        return;
    }
    if (!paused)
    {
        // A resume while a session is open, such as one right after Initialise, must not count a
        // second session.
        if (!m_inSession)
        {
            OpenSession();
        }
        return;
    }
    // A repeated pause would otherwise add the same session's time again.
    if (!m_inSession)
    {
        return;
    }
    const std::int64_t now = Now();
    m_saveDataManager->SetLong(SESSION_FINISHED_TIME_STAMP, "", now);
    // A clock set back during the session counts as no time rather than as negative time.
    const std::int64_t length = std::max<std::int64_t>(0, now - m_sessionStart);
    // A session that ran from 10000 to 70000 adds 60000 to the stored total.
    m_saveDataManager->SetLong(ACCUMULATIVE_SESSION_TIME, "",
                               m_saveDataManager->GetLong(ACCUMULATIVE_SESSION_TIME, "", 0) + length);
    m_inSession = false;
}

void UseStatsManager::RecordPlay()
{
    if (m_saveDataManager != nullptr)
    {
        Increment(TOTAL_NUMBER_OF_PLAYS);
    }
    // Sent after the counter is raised, so a listener that reads the total finds this play
    // included; it is sent without a manager too.
    CoreEvents::SendNewPlayRecordedEvent();
}

std::int32_t UseStatsManager::GetBootCount() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetInt(BOOT_COUNT, "", 0) : 0;
}

std::int32_t UseStatsManager::GetBootCountThisVersion() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetInt(BOOT_COUNT_THIS_VERSION, "", 0) : 0;
}

std::int32_t UseStatsManager::GetSessionCount() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetInt(SESSION_COUNT, "", 0) : 0;
}

std::int32_t UseStatsManager::GetSessionCountThisVersion() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetInt(SESSION_COUNT_THIS_VERSION, "", 0) : 0;
}

std::int32_t UseStatsManager::GetTotalNumberOfPlays() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetInt(TOTAL_NUMBER_OF_PLAYS, "", 0) : 0;
}

std::int64_t UseStatsManager::GetInstallTime() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetLong(INSTALL_TIME, "", 0) : 0;
}

std::int64_t UseStatsManager::GetSessionFinishedTimeStamp() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetLong(SESSION_FINISHED_TIME_STAMP, "", 0) : 0;
}

std::int64_t UseStatsManager::GetAccumulativeSessionTime() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetLong(ACCUMULATIVE_SESSION_TIME, "", 0) : 0;
}

std::string UseStatsManager::GetCurrentInstallVersion() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetString(CURRENT_INSTALL_VERSION, "", "") : "";
}

std::string UseStatsManager::GetOriginalInstallVersion() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetString(ORIGINAL_INSTALL_VERSION, "", "") : "";
}

} // namespace VLCore
