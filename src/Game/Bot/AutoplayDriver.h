// Follows a run from the outside and reports it: for every completed level one line on standard output,
//   level-complete index=<level index played> played=<"total_played_levels" after advancing> stars=<1..3>
//   penalties=<penalty count>
// and, in the log, which customer walks in for each level (also after an undo), and how fast each level and the
// whole run went against real time. With a number of levels to play, it asks for the run to end once that many are
// done. It reads the game's state after each frame; it changes nothing in the game.
#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace VLUserInterface
{
class Screen;
}

class GameManager;
class LevelManager;

class AutoplayDriver : public Engine::Component
{
public:
    struct Settings
    {
        Engine::Ref<GameManager> gameManager;
        Engine::Ref<LevelManager> levelManager;
        // Levels after which the run ends; 0 for a run that ends by other means.
        int levelsToPlay = 0;
        // Called once, after the frame in which the last of those levels was completed.
        std::function<void()> onFinished;
        // Seconds of game time in which a level must be completed, or the run is given up (the levels to play are
        // never reached): a player that is stuck does not keep a script waiting for ever.
        float stallSeconds = 600.0f;
        // Where the level lines go; none: standard output.
        std::function<void(const std::string& line)> writeLine;
    };

    AutoplayDriver() = default;
    explicit AutoplayDriver(Settings settings);

    void OnStart() override;
    void OnAfterFrame() override;
    void OnQuit() override;

    int LevelsCompleted() const { return m_levelsCompleted; }
    // The run was given up because no level was completed in time.
    bool Stalled() const { return m_stalled; }
    // The line for a completed level.
    static std::string LevelLine(int index, int played, int stars, int penalties);

private:
    struct Snapshot
    {
        int index = 0;
        int stars = 0;
        int penalties = 0;
    };

    void Write(const std::string& line) const;
    void ReportSpeed();

    Settings m_settings;
    int m_lastPlayed = -1;
    Snapshot m_snapshot;
    int m_levelsCompleted = 0;
    bool m_finished = false;
    bool m_stalled = false;
    // Game and real time when the last level was completed (or the run began).
    float m_lastCompletedAt = 0.0f;
    std::chrono::steady_clock::time_point m_lastCompletedReal;
    Engine::Ref<VLUserInterface::Screen> m_lastStartScreen;
    std::int64_t m_frames = 0;
    float m_gameSecondsAtStart = 0.0f;
    std::chrono::steady_clock::time_point m_realStart;
    bool m_reportedSpeed = false;
};
