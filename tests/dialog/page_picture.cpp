/*
 * Copies the page's rectangle from the screen into a MemoryPicture and writes it out by hand as a
 * 32-bit BMP, header first and then the rows. When no directory is set it returns true without
 * touching the screen. The header is put down field by field, so the order of the calls is the
 * layout of the file.
 */
#include "dialog/page_picture.h"

#include "dialog/memory_picture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void PutLittleEndian(std::FILE* pFile, unsigned long nValue, int cBytes) {
    for (int i = 0; i < cBytes; ++i) {
        std::fputc(static_cast<int>((nValue >> (8 * i)) & 0xFF), pFile);
    }
}

}  // namespace

bool SavePagePicture(HWND hwndPage, const char* pchName) {
    const char* pchDirectory = std::getenv("KAVORI_PAGE_PICTURES");
    if (pchDirectory == nullptr || *pchDirectory == '\0') {
        return true;
    }
    RECT rcWindow = {};
    GetWindowRect(hwndPage, &rcWindow);
    const int cx = rcWindow.right - rcWindow.left;
    const int cy = rcWindow.bottom - rcWindow.top;
    MemoryPicture picture(cx, cy);
    HDC hdcScreen = GetDC(nullptr);
    // Taken from the screen and not from the window's own context, so whatever lies over the page
    // is in the picture too.
    BitBlt(picture.Dc(), 0, 0, cx, cy, hdcScreen, rcWindow.left, rcWindow.top, SRCCOPY);
    ReleaseDC(nullptr, hdcScreen);
    const std::vector<COLORREF> aPixels = picture.Pixels();

    const std::string path = std::string(pchDirectory) + "\\" + pchName + ".bmp";
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr) {
        return false;
    }
    // Four bytes a pixel keep the rows on the four-byte boundary BMP asks for, so there is no
    // padding: 200 by 100 gives 80000 bytes and a file of 54 + 80000.
    const unsigned long cbPixels = static_cast<unsigned long>(cx) * cy * 4;
    std::fputs("BM", pFile);
    PutLittleEndian(pFile, 54 + cbPixels, 4);
    PutLittleEndian(pFile, 0, 4);
    PutLittleEndian(pFile, 54, 4);
    PutLittleEndian(pFile, 40, 4);
    PutLittleEndian(pFile, static_cast<unsigned long>(cx), 4);
    PutLittleEndian(pFile, static_cast<unsigned long>(cy), 4);
    PutLittleEndian(pFile, 1, 2);
    PutLittleEndian(pFile, 32, 2);
    PutLittleEndian(pFile, 0, 4);
    PutLittleEndian(pFile, cbPixels, 4);
    PutLittleEndian(pFile, 3780, 4);
    PutLittleEndian(pFile, 3780, 4);
    PutLittleEndian(pFile, 0, 4);
    PutLittleEndian(pFile, 0, 4);
    // Bottom-up rows of blue, green, red, unused.
    for (int y = cy - 1; y >= 0; --y) {
        for (int x = 0; x < cx; ++x) {
            COLORREF cr = aPixels[static_cast<size_t>(y) * cx + x];
            std::fputc(GetBValue(cr), pFile);
            std::fputc(GetGValue(cr), pFile);
            std::fputc(GetRValue(cr), pFile);
            std::fputc(0, pFile);
        }
    }
    return std::fclose(pFile) == 0;
}
