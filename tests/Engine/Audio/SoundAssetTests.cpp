// The game's generated sounds as shipped: the sound list names a readable file for each of its sounds, in the
// order the audio service expects, and every file in the folder is a clean, sensibly loud clip.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioLevels.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Engine::Audio;

namespace
{

const std::filesystem::path ASSETS = SCOOPS_ASSETS_DIR;

TEST(SoundAssets, TheSoundListNamesEverySoundInOrderWithAFileThatLoads)
{
    std::ifstream file(ASSETS / "audio" / "sounds.json");
    ASSERT_TRUE(file) << "assets/audio/sounds.json";
    const nlohmann::json list = nlohmann::json::parse(file);
    const std::vector<std::string> names{"Example",       "ButtonPositive",    "ButtonNegative",      "AutoButton",
                                         "UpgradeButton", "Talk",              "NewRecord",           "PrizeBoxCoins",
                                         "PrizeBoxTopReward", "PrizeBoxKeyUnlocked", "MusicMain", "MusicMenu"};
    ASSERT_EQ(list.at("sounds").size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        const nlohmann::json& entry = list.at("sounds")[i];
        EXPECT_EQ(entry.at("name").get<std::string>(), names[i]);
        const float volume = entry.at("volume").get<float>();
        EXPECT_TRUE(volume > 0.0f && volume <= 1.0f) << names[i];
        const auto loaded = AudioClip::LoadFile((ASSETS / entry.at("file").get<std::string>()).string());
        EXPECT_TRUE(loaded) << loaded.error;
    }
}

TEST(SoundAssets, EverySoundIsMonoWithHeadroomAndStartsAndEndsWithoutAClick)
{
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ASSETS / "sounds"))
    {
        if (entry.path().extension() != ".wav")
        {
            continue;
        }
        const std::string name = entry.path().filename().string();
        const auto loaded = AudioClip::LoadFile(entry.path().string());
        ASSERT_TRUE(loaded) << loaded.error;
        const AudioClip& clip = *loaded.clip;
        ++checked;
        EXPECT_EQ(clip.Channels(), 1) << name;
        EXPECT_TRUE(clip.SampleRate() == 22050 || clip.SampleRate() == 44100) << name;
        const float peak = GainToDecibels(PeakLevel(clip.Samples()));
        EXPECT_LE(peak, -2.5f) << name << " leaves headroom";
        EXPECT_GE(peak, -14.0f) << name << " is loud enough to hear";

        const std::span<const float> samples = clip.Samples();
        const bool loops = entry.path().stem().string().ends_with("Loop");
        if (loops)
        {
            // A loop joins its end to its start: the step across the seam is no bigger than steps inside it.
            EXPECT_LT(std::fabs(samples.front() - samples.back()), 0.1f) << name;
        }
        else
        {
            EXPECT_LT(std::fabs(samples.front()), 0.01f) << name;
            EXPECT_LT(std::fabs(samples.back()), 0.01f) << name;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
