// Use statistics in "BUCKET_USE_STATS": how often the game was started and played in sessions (in all and since
// this version), when it was installed, when the last session ended and how long all sessions lasted (epoch
// milliseconds and milliseconds, as longs), and the version installed first and now (text).
//
// A boot is counted at start-up and opens a session; going to the background ends the session (its end time and
// length are recorded), coming back opens the next one. Everything goes through the save-data manager, so it
// reaches the store at the next save point like every other value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace VLCore
{

class SaveDataManager;

class UseStatsManager
{
public:
    struct Settings
    {
        // The program's version, kept as the install versions.
        std::string appVersion = "0.0.0";
        // Epoch milliseconds now; none: the system clock.
        std::function<std::int64_t()> epochMilliseconds;
    };

    static constexpr const char* SESSION_COUNT = "stats_session_count";
    static constexpr const char* BOOT_COUNT = "stats_boot_count";
    static constexpr const char* INSTALL_TIME = "stats_install_time";
    static constexpr const char* SESSION_COUNT_THIS_VERSION = "stats_session_count_this_version";
    static constexpr const char* BOOT_COUNT_THIS_VERSION = "stats_boot_count_this_version";
    static constexpr const char* SESSION_FINISHED_TIME_STAMP = "stats_session_finished_time_stamp";
    static constexpr const char* ACCUMULATIVE_SESSION_TIME = "accumulative_session_time";
    static constexpr const char* TOTAL_NUMBER_OF_PLAYS = "total_number_of_plays";
    static constexpr const char* INTERSTITIALS_WATCHED = "interstitials_watched";
    static constexpr const char* CURRENT_INSTALL_VERSION = "current_install_version";
    static constexpr const char* ORIGINAL_INSTALL_VERSION = "original_install_version";

    UseStatsManager();
    explicit UseStatsManager(Settings settings);

    // Counts this boot and opens its session. The manager is borrowed and outlives this object.
    void Initialise(SaveDataManager* saveDataManager);
    // Paused: the session ends (its end time and length are recorded). Resumed: a new session opens.
    void OnPause(bool paused);
    // A finished play of the game (announced on CoreEvents::newPlayRecorded); nothing in the game records plays.
    void RecordPlay();

    std::int32_t GetBootCount() const;
    std::int32_t GetBootCountThisVersion() const;
    std::int32_t GetSessionCount() const;
    std::int32_t GetSessionCountThisVersion() const;
    std::int32_t GetTotalNumberOfPlays() const;
    std::int64_t GetInstallTime() const;
    std::int64_t GetSessionFinishedTimeStamp() const;
    std::int64_t GetAccumulativeSessionTime() const;
    std::string GetCurrentInstallVersion() const;
    std::string GetOriginalInstallVersion() const;

private:
    std::int64_t Now() const;
    void Increment(const char* key);
    void OpenSession();

    std::string m_appVersion;
    std::function<std::int64_t()> m_epochMilliseconds;
    SaveDataManager* m_saveDataManager = nullptr;
    std::int64_t m_sessionStart = 0;
    bool m_inSession = false;
};

} // namespace VLCore
