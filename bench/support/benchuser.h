#pragma once
// Window benchmarks run as a user of their own (see the tests' ScratchUser),
// on the offscreen platform.

#include "../../tests/support/scratchuser.h"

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
