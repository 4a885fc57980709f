// SoundSynth: synthesises every sound the game plays, from code alone, into WAV files.
//
//   SoundSynth [--out DIR] [--only NAME[,NAME...]] [--list]
//
// With no options it writes all sounds into the project's assets/sounds. The output is the same on every run
// (seeded randomness), so regenerating leaves unchanged files unchanged.
#include "Sounds.h"
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Returns the exit code so that main can leave in one statement; 2 means a bad command line, 1 a
// failure with folder or file.
int Usage(const char* message)
{
    std::fprintf(stderr, "%s\nusage: SoundSynth [--out DIR] [--only NAME[,NAME...]] [--list]\n", message);
    return 2;
}

// Empty pieces are dropped, so "a,,b" gives two names. An empty result means no filter.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
    {
        if (!part.empty())
        {
            parts.push_back(part);
        }
    }
    return parts;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path out = SCOOPS_DEFAULT_SOUNDS_DIR;
    std::vector<std::string> only;
    bool list = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        // An option given last, without its value, fails the i + 1 test and ends up in the
        // unknown-option branch.
        if (argument == "--out" && i + 1 < argc)
        {
            out = argv[++i];
        }
        else if (argument == "--only" && i + 1 < argc)
        {
            only = SplitCommas(argv[++i]);
        }
        else if (argument == "--list")
        {
            list = true;
        }
        else if (argument == "--help" || argument == "-h")
        {
            return Usage("SoundSynth: writes the game's sounds as WAV files");
        }
        else
        {
            return Usage(("SoundSynth: unknown option '" + std::string(argument) + "'").c_str());
        }
    }

    const auto& recipes = SoundSynth::Recipes();
    // Names are checked before anything is rendered, so a typo in the last one leaves no half-done
    // set of files.
    for (const std::string& name : only)
    {
        const bool known = std::any_of(recipes.begin(), recipes.end(), [&](const auto& r) { return name == r.file; });
        if (!known)
        {
            return Usage(("SoundSynth: no sound named '" + name + "'").c_str());
        }
    }
    if (list)
    {
        for (const auto& recipe : recipes)
        {
            std::printf("%s.wav  %s\n", recipe.file, recipe.description);
        }
        return 0;
    }

    std::error_code error;
    // Creates missing parent folders too; a folder that already exists is not an error.
    std::filesystem::create_directories(out, error);
    if (error)
    {
        std::fprintf(stderr, "SoundSynth: cannot make the folder '%s': %s\n", out.string().c_str(), error.message().c_str());
        return 1;
    }
    for (const auto& recipe : recipes)
    {
        // The filter keeps the order of the table, whatever order the names were typed in.
        if (!only.empty() && std::find(only.begin(), only.end(), recipe.file) == only.end())
        {
            continue;
        }
        SoundSynth::Sound sound = recipe.make();
        // Has to run before writing: recipes return untrimmed sound at an arbitrary level, and
        // WriteWav clips whatever lies beyond -1 to 1.
        SoundSynth::Finish(sound);
        const std::filesystem::path path = out / (std::string(recipe.file) + ".wav");
        // The first failure ends the run; files written before it stay.
        if (!SoundSynth::WriteWav(path.string(), sound.samples, sound.rate))
        {
            std::fprintf(stderr, "SoundSynth: cannot write '%s'\n", path.string().c_str());
            return 1;
        }
        // The length is measured after trimming, while the peak is the recipe's target and not a
        // measurement.
        std::printf("%-24s %6.2f s  %5d Hz  %s  peak %.1f dBFS\n", (std::string(recipe.file) + ".wav").c_str(),
                    static_cast<double>(sound.samples.size()) / sound.rate, sound.rate, sound.loop ? "loop    " : "one-shot",
                    sound.peakDecibels);
    }
    return 0;
}
