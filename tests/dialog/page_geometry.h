// One product row of the page measured from its pixels, in a process of its
// own: Wine reads the screen's DPI when a program starts, so each DPI needs a
// fresh process. The test program measures when started with
// kMeasureOption and a file name.
#pragma once

#include <windows.h>

#include <string>

constexpr char kMeasureOption[] = "--measure-page-row";

struct RowGeometryMeasured {
    int nDpi = 0;
    RECT rcRow = {};
    // Pixels that are not white, in the part of the row left of the text and
    // in the right half of the row, where the size stands.
    RECT rcBoxInk = {};
    RECT rcSizeInk = {};
    int nFontHeight = 0;
    // The text area looks exactly as the system draws the row's texts.
    bool bTextLooksRight = false;
    // The picture: its control, the control's size as the template lays it
    // out, the bitmap the control shows and the module's own bitmap.
    SIZE picture = {};
    SIZE pictureTemplate = {};
    SIZE shownBitmap = {};
    SIZE moduleBitmap = {};
    // The shown bitmap holds colours the module's has not: it was
    // interpolated, not stretched by repeating pixels.
    bool bPictureSmooth = false;
    // The shown bitmap was deleted with the page.
    bool bPictureDeleted = false;
};

// Shows the page, measures an unfocused product row, writes the measures to
// the file, cancels the page. 0 on success.
int MeasurePageRowInto(const char* pchFile);
bool ReadRowGeometry(const std::string& path, RowGeometryMeasured* pMeasured);
