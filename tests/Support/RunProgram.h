// Runs a shell command line for a test and hands back its exit code, standard output and standard error.
// Each call has its own file for standard error: ctest runs test processes at once.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace TestSupport
{

struct ProgramResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline ProgramResult RunProgram(const std::string& commandLine)
{
    static int calls = 0;
    const std::string errFile = testing::TempDir() + "/scoops-test-stderr-" + std::to_string(::getpid()) + "-" +
                                std::to_string(calls++) + ".txt";
    ProgramResult result;
    FILE* pipe = popen((commandLine + " 2>" + errFile).c_str(), "r");
    if (pipe == nullptr)
    {
        return result;
    }
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    {
        result.out.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* err = fopen(errFile.c_str(), "r"); err != nullptr)
    {
        while ((read = fread(buffer.data(), 1, buffer.size(), err)) > 0)
        {
            result.err.append(buffer.data(), read);
        }
        fclose(err);
    }
    std::remove(errFile.c_str());
    return result;
}

} // namespace TestSupport
