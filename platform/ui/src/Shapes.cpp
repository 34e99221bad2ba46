// Lines, rectangles, ellipses, polygons and single pixels. One-pixel pens are
// drawn pixel by pixel, so that styles, mix modes and the rule that a line
// leaves out its last pixel hold exactly; wider pens and curves go through
// cairo without antialiasing.
#include "DeviceContext.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// On and off runs of the cosmetic pen styles, in pixels.
std::vector<int> DashesOf(int style) {
    switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

// The pen of a drawing call with its colour (the context's pen colour for
// DC_PEN) and its place in the dash pattern, which runs on across the
// segments of one call.
class PenDrawing {
public:
    PenDrawing(Canvas& canvas, const Pen& pen)
        : canvas_(canvas), pen_(pen), color_(ColorOfPen(canvas.Context(), pen)), dashes_(DashesOf(pen.Style())) {}

    bool Visible() const { return pen_.Style() != PS_NULL; }
    bool Wide() const { return pen_.width > 1; }

    // From (x0, y0) up to, not including, (x1, y1).
    void Line(int x0, int y0, int x1, int y1) {
        if (!Visible()) return;
        if (Wide()) return WideLine(x0, y0, x1, y1);
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int stepX = x0 < x1 ? 1 : -1;
        const int stepY = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        while (x0 != x1 || y0 != y1) {
            PlotStyled(x0, y0);
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += stepX;
            }
            if (twice <= dx) {
                error += dx;
                y0 += stepY;
            }
        }
    }

private:
    static COLORREF ColorOfPen(const DeviceContext& context, const Pen& pen) {
        return context.state.pen == GetStockObject(DC_PEN) ? context.state.dcPenColor : pen.color;
    }

    void PlotStyled(int x, int y) {
        if (dashes_.empty()) return canvas_.Plot(x, y, color_);
        const bool on = dash_ % 2 == 0;
        if (on)
            canvas_.Plot(x, y, color_);
        else if (canvas_.Context().state.bkMode == OPAQUE)
            canvas_.Plot(x, y, canvas_.Context().state.bkColor);
        if (++run_ == dashes_[dash_]) {
            run_ = 0;
            dash_ = (dash_ + 1) % dashes_.size();
        }
    }

    void WideLine(int x0, int y0, int x1, int y1) {
        cairo_t* cairo = canvas_.Cairo();
        SetCairoColor(cairo, color_);
        cairo_set_line_width(cairo, pen_.width);
        const DWORD cap = pen_.style & 0xF00;
        cairo_set_line_cap(cairo, cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                                  : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                            : CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cairo, x0 + 0.5, y0 + 0.5);
        cairo_line_to(cairo, x1 + 0.5, y1 + 0.5);
        cairo_stroke(cairo);
    }

    Canvas& canvas_;
    const Pen& pen_;
    COLORREF color_;
    std::vector<int> dashes_;
    size_t dash_ = 0;
    int run_ = 0;
};

const Brush* SelectedBrush(const DeviceContext& context, Brush& dcBrush) {
    if (context.state.brush == GetStockObject(DC_BRUSH)) {
        dcBrush.log = {BS_SOLID, context.state.dcBrushColor, 0};
        return &dcBrush;
    }
    return FindBrush(context.state.brush);
}

// Runs draw with the context's canvas, pen and brush; FALSE for a handle
// that is not a live context.
template <class Draw>
BOOL WithPen(HDC dc, Draw draw) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return FALSE;
    const Pen* pen = FindPen(context->state.pen);
    Brush dcBrush;
    const Brush* brush = SelectedBrush(*context, dcBrush);
    if (pen == nullptr || brush == nullptr) return FALSE;
    Canvas canvas(*context);
    PenDrawing drawing(canvas, *pen);
    draw(canvas, drawing, *brush);
    return TRUE;
}

void Outline(PenDrawing& pen, const POINT* points, int count, bool closed) {
    for (int index = 1; index < count; ++index)
        pen.Line(points[index - 1].x, points[index - 1].y, points[index].x, points[index].y);
    if (closed && count > 1) pen.Line(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y);
}

bool HasFill(const Brush& brush) { return brush.log.lbStyle != BS_NULL; }

// A solid colour for the shapes cairo fills; patterns keep their own colour.
void SetBrushSource(cairo_t* cairo, const Brush& brush) { SetCairoColor(cairo, brush.log.lbColor); }

template <class Apply>
BOOL WithCanvas(HDC dc, Apply apply) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return FALSE;
    Canvas canvas(*context);
    return apply(canvas);
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return FALSE;
    if (previous != nullptr) *previous = context->state.current;
    context->state.current = {x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    return WithPen(dc, [&](Canvas& canvas, PenDrawing& pen, const Brush&) {
        POINT& current = canvas.Context().state.current;
        pen.Line(current.x, current.y, x, y);
        current = {x, y};
    });
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (count < 2) return FALSE;
    return WithPen(dc, [&](Canvas&, PenDrawing& pen, const Brush&) { Outline(pen, points, count, false); });
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    if (count < 2) return FALSE;
    return WithPen(dc, [&](Canvas& canvas, PenDrawing& pen, const Brush& brush) {
        if (HasFill(brush)) {
            cairo_t* cairo = canvas.Cairo();
            for (int index = 0; index < count; ++index) cairo_line_to(cairo, points[index].x, points[index].y);
            cairo_close_path(cairo);
            SetBrushSource(cairo, brush);
            cairo_fill(cairo);
        }
        Outline(pen, points, count, true);
    });
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return WithPen(dc, [&](Canvas& canvas, PenDrawing& pen, const Brush& brush) {
        const int inset = pen.Visible() ? 1 : 0;
        // Without a pen the fill still leaves out the right and bottom edges.
        canvas.FillBrush({left + inset, top + inset, right - 1, bottom - 1}, brush, canvas.Context().state.rop2);
        const std::array<POINT, 4> corners{POINT{left, top}, POINT{right - 1, top}, POINT{right - 1, bottom - 1},
                                           POINT{left, bottom - 1}};
        if (right - left > 0 && bottom - top > 0) Outline(pen, corners.data(), 4, true);
    });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return WithPen(dc, [&](Canvas& canvas, PenDrawing& pen, const Brush& brush) {
        const double width = right - left - 1;
        const double height = bottom - top - 1;
        if (width <= 0 || height <= 0) return;
        cairo_t* cairo = canvas.Cairo();
        cairo_save(cairo);
        cairo_translate(cairo, left + 0.5 + width / 2, top + 0.5 + height / 2);
        cairo_scale(cairo, width / 2, height / 2);
        cairo_arc(cairo, 0, 0, 1, 0, 6.283185307179586);
        cairo_restore(cairo);
        if (HasFill(brush)) {
            SetBrushSource(cairo, brush);
            cairo_fill_preserve(cairo);
        }
        if (pen.Visible()) {
            const Pen* selected = FindPen(canvas.Context().state.pen);
            SetCairoColor(cairo, selected->color);
            cairo_set_line_width(cairo, selected->width);
            cairo_stroke(cairo);
        }
        cairo_new_path(cairo);
    });
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brushHandle) {
    const Brush* brush = ResolveBrush(brushHandle);
    if (brush == nullptr || rect == nullptr) return FALSE;
    return WithCanvas(dc, [&](Canvas& canvas) {
        canvas.FillBrush(*rect, *brush, R2_COPYPEN);
        return TRUE;
    });
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brushHandle) {
    const Brush* brush = ResolveBrush(brushHandle);
    if (brush == nullptr || rect == nullptr) return FALSE;
    return WithCanvas(dc, [&](Canvas& canvas) {
        if (IsRectEmpty(rect)) return TRUE;
        const RECT& r = *rect;
        for (const RECT& side : {RECT{r.left, r.top, r.right, r.top + 1}, RECT{r.left, r.bottom - 1, r.right, r.bottom},
                                 RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1},
                                 RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}})
            canvas.FillBrush(side, *brush, R2_COPYPEN);
        return TRUE;
    });
}

BOOL InvertRect(HDC dc, const RECT* rect) {
    if (rect == nullptr) return FALSE;
    return WithCanvas(dc, [&](Canvas& canvas) {
        canvas.FillDevice(canvas.Context().DeviceRect(*rect), [](int, int, uint32_t pixel) { return ~pixel; });
        return TRUE;
    });
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    if (rect == nullptr) return FALSE;
    return WithCanvas(dc, [&](Canvas& canvas) {
        const RECT device = canvas.Context().DeviceRect(*rect);
        const RECT inner{device.left + 1, device.top + 1, device.right - 1, device.bottom - 1};
        canvas.FillDevice(device, [&](int x, int y, uint32_t pixel) {
            const bool onFrame = !PtInRect(&inner, {x, y});
            return onFrame && (x + y) % 2 == 0 ? ~pixel : pixel;
        });
        return TRUE;
    });
}

namespace {

// The context and device position of a logical pixel inside its clip, else null.
DeviceContext* ContextOfPixel(HDC dc, int x, int y, POINT& device) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return nullptr;
    device = {context->DeviceX(x), context->DeviceY(y)};
    return context->Clips(device.x, device.y) ? nullptr : context;
}

}  // namespace

COLORREF GetPixel(HDC dc, int x, int y) {
    POINT device;
    DeviceContext* context = ContextOfPixel(dc, x, y, device);
    if (context == nullptr) return CLR_INVALID;
    Canvas canvas(*context);
    return ColorOf(canvas.Pixel(device.x, device.y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    POINT device;
    DeviceContext* context = ContextOfPixel(dc, x, y, device);
    if (context == nullptr) return CLR_INVALID;
    Canvas canvas(*context);
    canvas.FillDevice({device.x, device.y, device.x + 1, device.y + 1}, [&](int, int, uint32_t) { return PixelOf(color); });
    return color;
}
