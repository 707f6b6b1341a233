/*
 * Draws the sample page's side picture and writes it as a 24-bit BMP file:
 * a blue gradient with three check boxes, the page's own motif.
 *
 *   make_sample_bitmap OUTPUT.bmp
 *
 * It runs on the build machine, so the picture is made by the build itself.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The size of the template's picture control at 96 DPI: 80 by 172 dialog units. */
enum { kWidth = 140, kHeight = 280 };

static unsigned char g_aPixels[kHeight][kWidth][3]; /* top-down, RGB */

static void Put(int x, int y, int r, int g, int b) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
        g_aPixels[y][x][0] = (unsigned char)r;
        g_aPixels[y][x][1] = (unsigned char)g;
        g_aPixels[y][x][2] = (unsigned char)b;
    }
}

/* A box with a one-pixel border and, when marked, a cross corner to corner. */
static void Box(int left, int top, int side, int bMarked) {
    int i;
    for (i = 0; i < side; ++i) {
        int j;
        for (j = 0; j < side; ++j) {
            int bBorder = i == 0 || j == 0 || i == side - 1 || j == side - 1;
            if (bBorder) {
                Put(left + i, top + j, 255, 255, 255);
            } else {
                Put(left + i, top + j, 236, 244, 250);
            }
        }
    }
    if (bMarked) {
        for (i = 2; i < side - 2; ++i) {
            Put(left + i, top + i, 16, 64, 112);
            Put(left + i + 1, top + i, 16, 64, 112);
            Put(left + i, top + side - 1 - i, 16, 64, 112);
            Put(left + i + 1, top + side - 1 - i, 16, 64, 112);
        }
    }
}

static void WriteLittleEndian(FILE* pFile, unsigned long nValue, int cBytes) {
    int i;
    for (i = 0; i < cBytes; ++i) {
        fputc((int)((nValue >> (8 * i)) & 0xFF), pFile);
    }
}

int main(int argc, char** argv) {
    const int cbRow = (kWidth * 3 + 3) & ~3;
    const unsigned long cbPixels = (unsigned long)cbRow * kHeight;
    FILE* pFile;
    int x, y;

    if (argc != 2) {
        fprintf(stderr, "usage: make_sample_bitmap OUTPUT.bmp\n");
        return 2;
    }
    for (y = 0; y < kHeight; ++y) {
        /* From deep blue at the top to a lighter sky blue at the bottom. */
        int r = 12 + (40 * y) / kHeight;
        int g = 52 + (100 * y) / kHeight;
        int b = 96 + (110 * y) / kHeight;
        for (x = 0; x < kWidth; ++x) {
            Put(x, y, r, g, b);
        }
    }
    /* A light band behind the boxes. */
    for (y = 150; y < 244; ++y) {
        for (x = 16; x < kWidth - 16; ++x) {
            Put(x, y, g_aPixels[y][x][0] + 24, g_aPixels[y][x][1] + 24, g_aPixels[y][x][2] + 24);
        }
    }
    Box(40, 160, 18, 1);
    Box(40, 187, 18, 1);
    Box(40, 214, 18, 0);
    for (y = 0; y < 3; ++y) {
        int nRow = 160 + 27 * y + 7;
        for (x = 66; x < 102 - 8 * y; ++x) {
            Put(x, nRow, 255, 255, 255);
            Put(x, nRow + 3, 200, 220, 236);
        }
    }

    pFile = fopen(argv[1], "wb");
    if (pFile == NULL) {
        perror(argv[1]);
        return 1;
    }
    fputs("BM", pFile);
    WriteLittleEndian(pFile, 54 + cbPixels, 4);
    WriteLittleEndian(pFile, 0, 4);
    WriteLittleEndian(pFile, 54, 4);
    WriteLittleEndian(pFile, 40, 4); /* BITMAPINFOHEADER */
    WriteLittleEndian(pFile, kWidth, 4);
    WriteLittleEndian(pFile, kHeight, 4); /* bottom-up */
    WriteLittleEndian(pFile, 1, 2);
    WriteLittleEndian(pFile, 24, 2);
    WriteLittleEndian(pFile, 0, 4);
    WriteLittleEndian(pFile, cbPixels, 4);
    WriteLittleEndian(pFile, 3780, 4); /* 96 DPI */
    WriteLittleEndian(pFile, 3780, 4);
    WriteLittleEndian(pFile, 0, 4);
    WriteLittleEndian(pFile, 0, 4);
    for (y = kHeight - 1; y >= 0; --y) {
        int nPad;
        for (x = 0; x < kWidth; ++x) {
            fputc(g_aPixels[y][x][2], pFile);
            fputc(g_aPixels[y][x][1], pFile);
            fputc(g_aPixels[y][x][0], pFile);
        }
        for (nPad = kWidth * 3; nPad < cbRow; ++nPad) {
            fputc(0, pFile);
        }
    }
    if (fclose(pFile) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
