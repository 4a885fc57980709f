// Programmer errors: a broken invariant, an index outside a list, a missing editor reference. The check stays on in
// every build type and stops with the message; the system's own "raises the runtime's error" rules are thrown as
// the exceptions of Engine/Base/Errors.h instead, because callers may rely on them.
#pragma once

#include <cstdio>
#include <cstdlib>

#define SCOOPS_ASSERT(condition, message)                                                                          \
    do                                                                                                             \
    {                                                                                                              \
        if (!(condition))                                                                                          \
        {                                                                                                          \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, message, #condition);  \
            std::abort();                                                                                          \
        }                                                                                                          \
    } while (false)
