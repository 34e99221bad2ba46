// A memory device context over a 32-bit bitmap, and ways to read its pixels
// back in tests.
#pragma once

#include "platform/ui/Gdi.h"

#include <algorithm>
#include <string>

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF blue = RGB(0, 0, 255);

class PixelCanvas {
public:
    PixelCanvas(int width, int height, COLORREF background = white)
        : dc_(CreateCompatibleDC(nullptr)),
          bitmap_(CreateBitmap(width, height, 1, 32, nullptr)),
          previous_(SelectObject(dc_, bitmap_)),
          width_(width),
          height_(height),
          background_(background) {
        Fill({0, 0, width, height}, background);
    }
    ~PixelCanvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

    void Fill(const RECT& rect, COLORREF color) const {
        const HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc_, &rect, brush);
        DeleteObject(brush);
    }

    // One character per pixel of row y from x to x + count - 1: '#' for
    // color, '.' for anything else.
    std::string Row(int y, int x, int count, COLORREF color = black) const {
        std::string row;
        for (int column = x; column < x + count; ++column) row += At(column, y) == color ? '#' : '.';
        return row;
    }
    std::string Column(int x, int y, int count, COLORREF color = black) const {
        std::string column;
        for (int row = y; row < y + count; ++row) column += At(x, row) == color ? '#' : '.';
        return column;
    }

    int Count(COLORREF color) const {
        int count = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) count += At(x, y) == color ? 1 : 0;
        return count;
    }

    // The smallest rectangle holding every pixel that is not the background
    // (empty when there is none).
    RECT Drawn() const {
        RECT drawn{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (At(x, y) != background_) {
                    drawn.left = std::min<LONG>(drawn.left, x);
                    drawn.top = std::min<LONG>(drawn.top, y);
                    drawn.right = std::max<LONG>(drawn.right, x + 1);
                    drawn.bottom = std::max<LONG>(drawn.bottom, y + 1);
                }
        return drawn;
    }

    bool SamePixels(const PixelCanvas& other) const {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (At(x, y) != other.At(x, y)) return false;
        return true;
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    int width_;
    int height_;
    COLORREF background_;
};

// Selects an object for the life of the scope, and deletes it after.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), previous_(SelectObject(dc, object)) {}
    ~Selected() {
        SelectObject(dc_, previous_);
        DeleteObject(object_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ object_;
    HGDIOBJ previous_;
};
