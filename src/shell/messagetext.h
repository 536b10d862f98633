#pragma once
// The texts live with the core, which asks some of the questions itself.
#include "general/messagetext.h"
