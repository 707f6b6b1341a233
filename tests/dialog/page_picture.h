// Pictures of the page as the screen shows it, for a person to look at: with
// KAVORI_PAGE_PICTURES naming a directory, a test's showings are saved there
// as BMP files; without it nothing is saved.
#pragma once

#include <windows.h>

// Saves the page window's pixels as NAME.bmp; false only when a picture was
// asked for and could not be written.
bool SavePagePicture(HWND hwndPage, const char* pchName);
