/*
 * Builds the full-screen rectangle from the screen globals set at start.
 */
#include "ui/work_area.h"

#include "core/tarvik_app.h"

RECT WorkAreaRect() {
    return RECT{g_nScreenLeft, g_nScreenTop, g_nScreenLeft + g_nScreenWidth, g_nScreenTop + g_nScreenHeight};
}
