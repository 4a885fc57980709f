/*
 * Opens an offscreen window with a GL renderer on it, measures rectangles of a texture by colour,
 * runs the scoops binary through a command line, and hands out folders for test files. Average and
 * ShareNear walk the same half-open pixel rectangle, and ShareNear judges its pixels with Near.
 * Folders from TestFolder are gathered in one file-wide list, whose destructor removes them when
 * the program ends.
 */
#include "RenderTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace RenderTests
{

using namespace Engine;

OffscreenGl::OffscreenGl(Vector2Int size, int samples)
{
    window = Window::Open({.size = size, .offscreen = true});
    if (window)
    {
        // Without a window the renderer stays null, which is what IsOpen() reports.
        renderer = std::make_unique<GlRenderer>(GlRendererSettings{.samples = samples});
    }
}

OffscreenGl::~OffscreenGl()
{
    // The renderer goes first, while the window it draws on still exists.
    renderer.reset();
    window.reset();
}

Colour Average(const Texture& picture, const RectInt& area)
{
    Colour sum(0.0f);
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
    {
        for (int x = area.x; x < area.x + area.width; ++x)
        {
            sum += picture.GetPixel(x, y);
            ++count;
        }
    }
    // An empty rectangle gives the zero sum instead of a division by zero.
    return count > 0 ? sum / static_cast<float>(count) : sum;
}

bool Near(const Colour& a, const Colour& b, float tolerance)
{
    // Alpha is left out, so colours differing only in opacity count as near.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

float ShareNear(const Texture& picture, const RectInt& area, const Colour& colour, float tolerance)
{
    int near = 0, count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
    {
        for (int x = area.x; x < area.x + area.width; ++x)
        {
            near += Near(picture.GetPixel(x, y), colour, tolerance) ? 1 : 0;
            ++count;
        }
    }
    return count > 0 ? static_cast<float>(near) / static_cast<float>(count) : 0.0f;
}

ProgramResult RunScoops(const std::string& arguments, const std::string& environment)
{
    return TestSupport::RunProgram(environment + " " + SCOOPS_BINARY + " " + arguments);
}

namespace
{
// Removes the tests' folders when the test program ends, unless SCOOPS_KEEP_TEST_FILES asks to look at them.
struct MadeFolders
{
    std::vector<std::filesystem::path> folders;
    ~MadeFolders()
    {
        if (std::getenv("SCOOPS_KEEP_TEST_FILES") != nullptr)
        {
            return;
        }
        for (const auto& folder : folders)
        {
            // With an error code a failed removal does not throw, which would terminate the
            // program from inside a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
};
MadeFolders s_madeFolders;
} // namespace

std::string TestFolder(const std::string& name)
{
    // The process id keeps test programs running side by side apart; the same name asked for twice
    // in one process gives the same folder, emptied again.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("scoops-render-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    s_madeFolders.folders.push_back(folder);
    return folder.string();
}

} // namespace RenderTests
