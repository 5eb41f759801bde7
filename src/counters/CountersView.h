#pragma once
// The counters window seam lives in CountersWindow.h; this name is kept for
// the modules that include it.

#include "counters/CountersWindow.h"
