#pragma once
// Window benchmarks run as a user of their own (see the tests' ScratchUser),
// on the offscreen platform.

#include "../../tests/support/scratchuser.h"

#include <benchmark/benchmark.h>
#include <functional>

inline ScratchUser &scratch()
{
    static ScratchUser user;
    return user;
}

// Call before the application object is made.
inline void becomeScratchUser()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    scratch().become();
}

// main() of a window benchmark: the scratch user, the application, the
// benchmarks; then whatever must go before the application does.
template<typename App>
int runAsScratchUser(int argc, char **argv, const std::function<void()> &beforeExit = {})
{
    becomeScratchUser();
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}
