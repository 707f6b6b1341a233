// Real mouse input for the tests that act as a user: a left click at a point
// of the screen, as the mouse gives it. Windows only.
#pragma once

#ifdef _WIN32
#include <windows.h>

namespace mouse_input {

// Absolute mouse coordinates run from 0 to 65535 over the primary screen;
// rounding up makes the system's conversion land on the pixel itself.
inline LONG Normalised(LONG nPixel, int cPixels) {
    return static_cast<LONG>((static_cast<long long>(nPixel) * 65536 + cPixels - 1) / cPixels);
}

// A move to the point, then the left button down and up. True when the
// system took all three events.
inline bool ClickAtScreen(POINT ptScreen) {
    INPUT aInputs[3] = {};
    for (INPUT& input : aInputs) {
        input.type = INPUT_MOUSE;
    }
    aInputs[0].mi.dx = Normalised(ptScreen.x, GetSystemMetrics(SM_CXSCREEN));
    aInputs[0].mi.dy = Normalised(ptScreen.y, GetSystemMetrics(SM_CYSCREEN));
    aInputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    aInputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    aInputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(3, aInputs, sizeof(INPUT)) == 3;
}

}  // namespace mouse_input
#endif
