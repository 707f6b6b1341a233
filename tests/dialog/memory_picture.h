// A top-down 32-bit picture in memory to draw into, with its pixels handed out
// as COLORREFs.
#pragma once

#include "platform/unique_handle.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

class MemoryPicture {
public:
    MemoryPicture(int cxIn, int cyIn) : cx(cxIn), cy(cyIn), hdc(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pvBits = nullptr;
        hBitmap.reset(CreateDIBSection(hdc.get(), &info, DIB_RGB_COLORS, &pvBits, nullptr, 0));
        pBits = static_cast<DWORD*>(pvBits);
        selection = std::make_unique<SelectedObject>(hdc.get(), hBitmap.get());
    }
    MemoryPicture(const MemoryPicture&) = delete;
    MemoryPicture& operator=(const MemoryPicture&) = delete;

    HDC Dc() const { return hdc.get(); }
    RECT Rect() const { return {0, 0, cx, cy}; }

    std::vector<COLORREF> Pixels() const {
        GdiFlush();
        std::vector<COLORREF> pixels(Count());
        std::transform(pBits, pBits + Count(), pixels.begin(), ToColour);
        return pixels;
    }
    void Fill(COLORREF cr) {
        GdiFlush();
        std::fill(pBits, pBits + Count(), RGB(GetBValue(cr), GetGValue(cr), GetRValue(cr)));
    }
    bool All(COLORREF cr) const {
        GdiFlush();
        return std::all_of(pBits, pBits + Count(), [cr](DWORD dw) { return ToColour(dw) == cr; });
    }

private:
    struct DcTraits {
        using Handle = HDC;
        static constexpr Handle None() { return nullptr; }
        static void Close(Handle hdcMemory) { DeleteDC(hdcMemory); }
    };

    size_t Count() const { return static_cast<size_t>(cx) * static_cast<size_t>(cy); }
    // The DIB holds blue, green, red, unused.
    static COLORREF ToColour(DWORD dw) { return RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF); }

    int cx;
    int cy;
    // Declared in the order they are made: they go in reverse, the bitmap
    // selected out before it is deleted, and the context last.
    UniqueHandle<DcTraits> hdc;
    UniqueBitmap hBitmap;
    DWORD* pBits = nullptr;
    std::unique_ptr<SelectedObject> selection;
};
