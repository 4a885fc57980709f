// Writes the ball painter's 11 patch masks as PNGs (assets/scooping/PatchMask00.png ..), drawn by the same code
// that draws them at load when a file is missing. Usage: PatchMasks [--out DIR]
#include "content/Scooping/PatchMasks.h"

#include "Engine/Base/Log.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    std::string folder = SCOOPS_DEFAULT_MASKS_DIR;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
        {
            folder = argv[++i];
        }
        else
        {
            std::fprintf(stderr, "usage: PatchMasks [--out DIR]\n");
            return 2;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "PatchMasks: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    for (int index = 0; index < Content::Scooping::PATCH_MASK_COUNT; ++index)
    {
        const std::string path = (std::filesystem::path(folder) / Content::Scooping::PatchMaskFileName(index)).string();
        if (!Content::Scooping::MakePatchMask(index)->WritePng(path))
        {
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
