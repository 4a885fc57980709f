/*
 * Detects completed levels by comparing the saved count of played levels from one frame to the
 * next, since nothing notifies it. Every frame ends by storing the count and a snapshot of the
 * level, which the next frame reports if the count has moved. A run with a target ends once,
 * either by reaching it or by stalling, and both ways call onFinished. The speed summary is
 * written at the target or on quitting.
 */
#include "Game/Bot/AutoplayDriver.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterManager.h"
#include "Game/Flow/GameManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/UI/StartScreen.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <cstdio>

namespace
{
constexpr const char* TOTAL_PLAYED_LEVELS_KEY = "total_played_levels";
} // namespace

AutoplayDriver::AutoplayDriver(Settings settings) : m_settings(std::move(settings)) {}

std::string AutoplayDriver::LevelLine(int index, int played, int stars, int penalties)
{
    return fmt::format("level-complete index={} played={} stars={} penalties={}", index, played, stars, penalties);
}

// The callback replaces standard output and gets the line without a newline.
void AutoplayDriver::Write(const std::string& line) const
{
    if (m_settings.writeLine)
    {
        m_settings.writeLine(line);
        return;
    }
    std::fputs((line + "\n").c_str(), stdout);
    // Scripts follow a run as it goes.
    std::fflush(stdout);
}

// The first level has no predecessor, so its time is counted from here.
void AutoplayDriver::OnStart()
{
    m_realStart = std::chrono::steady_clock::now();
    m_gameSecondsAtStart = GetScene().GetClock().Time();
    m_lastCompletedAt = m_gameSecondsAtStart;
    m_lastCompletedReal = m_realStart;
}

void AutoplayDriver::OnAfterFrame()
{
    const GameManager* game = m_settings.gameManager.Get();
    const LevelManager* levels = m_settings.levelManager.Get();
    // Without both managers the frame is not counted and the stored count stays, so a change
    // meanwhile is noticed once both are there.
    if (game == nullptr || levels == nullptr)
    {
        return;
    }
    ++m_frames;
    const int played = VLCore::Vorlen::GetInt(TOTAL_PLAYED_LEVELS_KEY, 0);
    // The stored count starts at -1, so the first frame only records it; otherwise a save with 7
    // levels played would be reported as a completion at once.
    if (m_lastPlayed >= 0 && played != m_lastPlayed)
    {
        // The level ended within this frame, and starting the next one has cleared its penalties: the line
        // reports the level as it stood at the end of the last frame.
        Write(LevelLine(m_snapshot.index, played, m_snapshot.stars, m_snapshot.penalties));
        ++m_levelsCompleted;
        const float now = GetScene().GetClock().Time();
        const auto realNow = std::chrono::steady_clock::now();
        const double realSeconds = std::chrono::duration<double>(realNow - m_lastCompletedReal).count();
        // For example, 90 s of game time in 1.5 s is 60.0 times real time; the check for zero
        // avoids a division by zero.
        Engine::Log::Info("autoplay: level index {} took {:.1f} s of game time in {:.2f} s: {:.1f} times real time",
                          m_snapshot.index, now - m_lastCompletedAt, realSeconds,
                          realSeconds > 0.0 ? (now - m_lastCompletedAt) / realSeconds : 0.0);
        m_lastCompletedAt = now;
        m_lastCompletedReal = realNow;
        // Levels may still complete after the target, and they are still reported, but m_finished
        // keeps onFinished from being called again.
        if (m_settings.levelsToPlay > 0 && m_levelsCompleted >= m_settings.levelsToPlay && !m_finished)
        {
            m_finished = true;
            ReportSpeed();
            if (m_settings.onFinished)
            {
                m_settings.onFinished();
            }
        }
    }
    // A level completed in this frame has just reset m_lastCompletedAt, so it cannot count as a
    // stall. Runs without a target are not timed out.
    if (m_settings.levelsToPlay > 0 && !m_finished &&
        GetScene().GetClock().Time() - m_lastCompletedAt > m_settings.stallSeconds)
    {
        m_finished = true;
        m_stalled = true;
        // No speed summary is written here; OnQuit adds it if at least one level was completed.
        Engine::Log::Error("autoplay: no level was completed in {:.0f} s of game time; the run stops after {} of {} "
                           "levels",
                           m_settings.stallSeconds, m_levelsCompleted, m_settings.levelsToPlay);
        if (m_settings.onFinished)
        {
            m_settings.onFinished();
        }
    }
    // Must come after the comparison above: stored earlier, the count would never differ, and the
    // snapshot would describe the next level instead of the finished one.
    m_lastPlayed = played;
    m_snapshot = {
        .index = levels->LevelNumber(), .stars = game->NumberOfStarsScored(), .penalties = game->m_penaltyCount};

    // Each start screen is a customer walking in: a new level, or the same one again after an undo.
    VLUserInterface::ScreenManager* screens = VLUserInterface::ScreenManager::Instance();
    VLUserInterface::Screen* screen = screens != nullptr ? screens->GetCurrentScreen() : nullptr;
    // The cast gives null for other screens and for none. Remembering the screen object logs its
    // customer once instead of on every frame it stays up.
    if (dynamic_cast<StartScreen*>(screen) != nullptr && m_lastStartScreen.Get() != screen)
    {
        m_lastStartScreen = screen;
        const CharacterManager* customers = CharacterManager::Instance();
        const Character* customer = customers != nullptr ? customers->CurrentCharacter() : nullptr;
        Engine::Log::Info("autoplay: level index {} (played {}) begins; customer {} '{}' walks in",
                          levels->LevelNumber(), played, CharacterManager::m_currentCharacter,
                          customer != nullptr ? customer->GetSceneObject().Name() : std::string("none"));
    }
}

void AutoplayDriver::OnQuit()
{
    if (m_levelsCompleted > 0)
    {
        ReportSpeed();
    }
}

// Reached from both the target and OnQuit, so the flag lets only the first call write the summary.
// The figures cover the time since OnStart, including any level left unfinished.
void AutoplayDriver::ReportSpeed()
{
    if (m_reportedSpeed)
    {
        return;
    }
    m_reportedSpeed = true;
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_realStart).count();
    const double gameSeconds = static_cast<double>(GetScene().GetClock().Time() - m_gameSecondsAtStart);
    const double ratio = realSeconds > 0.0 ? gameSeconds / realSeconds : 0.0;
    const double perSecond = realSeconds > 0.0 ? m_levelsCompleted / realSeconds : 0.0;
    Engine::Log::Info("autoplay: {} levels in {} frames ({:.1f} s of game time) took {:.2f} s: {:.2f} levels per "
                      "second, {:.1f} times real time",
                      m_levelsCompleted, m_frames, gameSeconds, realSeconds, perSecond, ratio);
}
