// Block transfers: the selected brush (pattern), a source and the destination
// combined bit by bit by the raster operation's code.
#include "DeviceContext.h"

#include "platform/Errors.h"

#include <cstdlib>
#include <vector>

namespace {

// Bit n of the code is the result for one combination of inputs, where n = 4 * pattern + 2 *
// source + destination. Each pass picks the bit positions holding that combination and sets them
// in the result, so 32 bits are worked out at once. With code 0xCC the set bits are 2, 3, 6 and 7,
// exactly those with the source bit on, so the result is the source.
uint32_t Rop3(unsigned code, uint32_t pattern, uint32_t source, uint32_t destination) {
    uint32_t result = 0;
    for (unsigned minterm = 0; minterm < 8; ++minterm) {
        if ((code >> minterm & 1) == 0) continue;
        const uint32_t p = (minterm & 4) != 0 ? pattern : ~pattern;
        const uint32_t s = (minterm & 2) != 0 ? source : ~source;
        const uint32_t d = (minterm & 1) != 0 ? destination : ~destination;
        result |= p & s & d;
    }
    return result;
}

// Code bits two places apart differ only in the source input, so the source matters if any such
// pair differs; 0x33 keeps the lower bit of each pair. 0xF0 gives (0x3C ^ 0xF0) & 0x33 = 0, no
// source needed; 0xCC gives 0x33, source needed.
bool UsesSource(unsigned code) { return ((code >> 2 ^ code) & 0x33) != 0; }

// One axis of a stretch: where the transfer starts, its length, and whether
// a negative extent mirrors it.
struct Span {
    int start;
    int length;
    bool mirrored;
};

// A negative extent runs back from the start pixel and includes it: start 10 with extent -4
// becomes 7 to 10, length 4, mirrored.
Span SpanOf(int start, int extent) {
    return extent < 0 ? Span{start + extent + 1, -extent, true} : Span{start, extent, false};
}

// The source pixels of the transfer, copied first so that a source that
// overlaps the destination reads what was there before. Pixels the source
// does not have are left out (empty optional).
class SourcePixels {
public:
    SourcePixels(DeviceContext& source, Span x, Span y, const DeviceContext& destination)
        : width_(x.length), height_(y.length), pixels_(static_cast<size_t>(x.length) * y.length, missing) {
        Canvas canvas(source);
        // Between monochrome and colour the destination's text and background colours stand for 0
        // and 1 bits; the other way, pixels equal to the source's background colour become white
        // and the rest black.
        const bool monoToColor = source.IsMonochrome() && !destination.IsMonochrome();
        const bool colorToMono = !source.IsMonochrome() && destination.IsMonochrome();
        const uint32_t background = PixelOf(source.state.bkColor) & 0xFFFFFF;
        for (int row = 0; row < height_; ++row)
            for (int column = 0; column < width_; ++column) {
                const int deviceX = source.DeviceX(x.start + column);
                const int deviceY = source.DeviceY(y.start + row);
                if (!PtInRect(&source.area, {deviceX, deviceY})) continue;
                uint32_t pixel = canvas.Pixel(deviceX, deviceY) & 0xFFFFFF;
                if (monoToColor)
                    pixel = pixel != 0 ? PixelOf(destination.state.bkColor) : PixelOf(destination.state.textColor);
                else if (colorToMono)
                    pixel = pixel == background ? 0xFFFFFFu : 0;
                pixels_[static_cast<size_t>(row) * width_ + column] = pixel & 0xFFFFFF;
            }
    }
    // Stored pixels are masked to 24 bits, so a value with the top byte set can't be mistaken for
    // a colour.
    static constexpr uint32_t missing = 0xFF000000u;
    uint32_t At(int column, int row) const { return pixels_[static_cast<size_t>(row) * width_ + column]; }

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

// Maps a target index to a source index, rounding down; the product is taken in 64 bits so it
// can't overflow. Index 3 of 4 over 8 source pixels gives 6, or 8 - 1 - 6 = 1 when mirrored. The
// length must not be zero.
int Sample(int index, int length, const Span& source, bool mirrored) {
    const int position = static_cast<int>(static_cast<long long>(index) * source.length / length);
    return mirrored ? source.length - 1 - position : position;
}

BOOL Transfer(HDC destinationDC, int x, int y, int width, int height, HDC sourceDC, int sourceX, int sourceY,
              int sourceWidth, int sourceHeight, DWORD rop) {
    DeviceContext* destination = FindDeviceContext(destinationDC);
    if (destination == nullptr) return FALSE;
    const unsigned code = rop >> 16 & 0xFF;
    DeviceContext* source = nullptr;
    // The source is looked up only if the code depends on it, so a null source handle is accepted
    // for pattern-only codes.
    if (UsesSource(code) && (source = FindDeviceContext(sourceDC)) == nullptr) return FALSE;
    const Span targetX = SpanOf(x, width);
    const Span targetY = SpanOf(y, height);
    // An empty target succeeds without drawing, which also keeps Sample from dividing by zero.
    if (targetX.length == 0 || targetY.length == 0) return TRUE;
    const Span fromX = SpanOf(sourceX, sourceWidth);
    const Span fromY = SpanOf(sourceY, sourceHeight);
    const SourcePixels* pixels = nullptr;
    std::unique_ptr<SourcePixels> copied;
    if (source != nullptr) {
        if (fromX.length == 0 || fromY.length == 0) return TRUE;
        copied = std::make_unique<SourcePixels>(*source, fromX, fromY, *destination);
        pixels = copied.get();
    }
    const Brush* brush = FindBrush(destination->state.brush);
    const COLORREF background = destination->state.bkColor;
    // Mirroring on both sides cancels out; the picture flips only if exactly one extent is
    // negative.
    const bool mirrorX = targetX.mirrored != fromX.mirrored;
    const bool mirrorY = targetY.mirrored != fromY.mirrored;
    Canvas canvas(*destination);
    const int left = destination->DeviceX(targetX.start);
    const int top = destination->DeviceY(targetY.start);
    canvas.FillDevice({left, top, left + targetX.length, top + targetY.length}, [&](int px, int py, uint32_t d) {
        uint32_t sourcePixel = 0;
        if (pixels != nullptr) {
            sourcePixel = pixels->At(Sample(px - left, targetX.length, fromX, mirrorX),
                                     Sample(py - top, targetY.length, fromY, mirrorY));
            // Returning the old value leaves the destination alone where the source has no pixel.
            if (sourcePixel == SourcePixels::missing) return d;
        }
        // Without a brush, or with a null one, the pattern counts as all zero bits.
        const uint32_t pattern =
            brush != nullptr && brush->log.lbStyle != BS_NULL ? PixelOf(BrushColorAt(*brush, px, py, background)) : 0;
        return Rop3(code, pattern, sourcePixel, d);
    });
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    return Transfer(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    return Transfer(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    // There is no source here, so a code that needs one is refused before anything is drawn.
    if (UsesSource(rop >> 16 & 0xFF)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Transfer(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}
