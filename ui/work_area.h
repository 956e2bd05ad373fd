#pragma once

// Where full-screen windows go: the work area the desktop leaves for windows, as read at start.

#include "platform/ui/ui_geometry.h"

// The work area in screen coordinates (g_nScreenLeft, g_nScreenTop, g_nScreenWidth, g_nScreenHeight).
RECT WorkAreaRect();
