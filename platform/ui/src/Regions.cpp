// Regions as lists of rectangles that do not overlap, and the clip of a
// device context.
#include "DeviceContext.h"

#include "platform/Errors.h"

#include <algorithm>

namespace {

using Rects = std::vector<RECT>;

void AddIfNotEmpty(Rects& rects, const RECT& rect) {
    if (!IsRectEmpty(&rect)) rects.push_back(rect);
}

// rect less cut: up to four bands around the overlap.
void Subtract(const RECT& rect, const RECT& cut, Rects& out) {
    RECT overlap;
    if (!IntersectRect(&overlap, &rect, &cut)) {
        out.push_back(rect);
        return;
    }
    AddIfNotEmpty(out, {rect.left, rect.top, rect.right, overlap.top});
    AddIfNotEmpty(out, {rect.left, overlap.bottom, rect.right, rect.bottom});
    AddIfNotEmpty(out, {rect.left, overlap.top, overlap.left, overlap.bottom});
    AddIfNotEmpty(out, {overlap.right, overlap.top, rect.right, overlap.bottom});
}

Rects Difference(const Rects& first, const Rects& second) {
    Rects result = first;
    for (const RECT& cut : second) {
        Rects next;
        for (const RECT& rect : result) Subtract(rect, cut, next);
        result = std::move(next);
    }
    return result;
}

Rects Intersection(const Rects& first, const Rects& second) {
    Rects result;
    for (const RECT& a : first)
        for (const RECT& b : second) {
            RECT overlap;
            if (IntersectRect(&overlap, &a, &b)) result.push_back(overlap);
        }
    return result;
}

Rects Combine(const Rects& first, const Rects& second, int mode) {
    switch (mode) {
    case RGN_AND: return Intersection(first, second);
    case RGN_DIFF: return Difference(first, second);
    case RGN_COPY: return first;
    case RGN_OR: {
        Rects result = first;
        for (const RECT& rect : Difference(second, first)) result.push_back(rect);
        return result;
    }
    default: {
        Rects result = Difference(first, second);
        for (const RECT& rect : Difference(second, first)) result.push_back(rect);
        return result;
    }
    }
}

int ComplexityOf(const Rects& rects) {
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT BoxOf(const Rects& rects) {
    RECT box{0, 0, 0, 0};
    for (const RECT& rect : rects) UnionRect(&box, &box, &rect);
    return box;
}

bool SameArea(const Rects& first, const Rects& second) {
    return Difference(first, second).empty() && Difference(second, first).empty();
}

int ClipComplexity(DeviceContext& context, Rects clip) {
    context.state.clip = std::move(clip);
    return ComplexityOf(context.state.clip);
}

}  // namespace

RECT Region::Box() const { return BoxOf(rects); }

int Region::Complexity() const { return ComplexityOf(rects); }

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto region = std::make_unique<Region>();
    AddIfNotEmpty(region->rects, {std::min(left, right), std::min(top, bottom), std::max(left, right),
                                  std::max(top, bottom)});
    return static_cast<HRGN>(AddGdiObject(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) { return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom); }

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
    Region* region = FindRegion(handle);
    if (region == nullptr) return FALSE;
    region->rects.clear();
    AddIfNotEmpty(region->rects, {left, top, right, bottom});
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
    Region* target = FindRegion(destination);
    const Region* a = FindRegion(first);
    const Region* b = mode == RGN_COPY ? a : FindRegion(second);
    if (target == nullptr || a == nullptr || b == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    target->rects = Combine(a->rects, b->rects, mode);
    return target->Complexity();
}

int GetRgnBox(HRGN handle, LPRECT box) {
    const Region* region = FindRegion(handle);
    if (region == nullptr) return ERROR;
    *box = region->Box();
    return region->Complexity();
}

int OffsetRgn(HRGN handle, int dx, int dy) {
    Region* region = FindRegion(handle);
    if (region == nullptr) return ERROR;
    for (RECT& rect : region->rects) OffsetRect(&rect, dx, dy);
    return region->Complexity();
}

BOOL PtInRegion(HRGN handle, int x, int y) {
    const Region* region = FindRegion(handle);
    return region != nullptr &&
           std::any_of(region->rects.begin(), region->rects.end(), [&](const RECT& rect) { return PtInRect(&rect, {x, y}); });
}

BOOL RectInRegion(HRGN handle, const RECT* rect) {
    const Region* region = FindRegion(handle);
    return region != nullptr && !Intersection(region->rects, {*rect}).empty();
}

BOOL EqualRgn(HRGN first, HRGN second) {
    const Region* a = FindRegion(first);
    const Region* b = FindRegion(second);
    return a != nullptr && b != nullptr && SameArea(a->rects, b->rects);
}

BOOL FillRgn(HDC dc, HRGN handle, HBRUSH brushHandle) {
    DeviceContext* context = FindDeviceContext(dc);
    const Region* region = FindRegion(handle);
    const Brush* brush = ResolveBrush(brushHandle);
    if (context == nullptr || region == nullptr || brush == nullptr) return FALSE;
    Canvas canvas(*context);
    for (const RECT& rect : region->rects) canvas.FillBrush(rect, *brush, R2_COPYPEN);
    return TRUE;
}

int SelectClipRgn(HDC dc, HRGN handle) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return ERROR;
    if (handle == nullptr) return ClipComplexity(*context, {context->area});
    const Region* region = FindRegion(handle);
    if (region == nullptr) return ERROR;
    Rects device;
    for (const RECT& rect : region->rects) {
        RECT moved = rect;
        OffsetRect(&moved, context->origin.x, context->origin.y);
        device.push_back(moved);
    }
    return ClipComplexity(*context, Intersection(device, {context->area}));
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return ERROR;
    return ClipComplexity(*context, Intersection(context->state.clip, {context->DeviceRect({left, top, right, bottom})}));
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return ERROR;
    return ClipComplexity(*context, Difference(context->state.clip, {context->DeviceRect({left, top, right, bottom})}));
}

int GetClipBox(HDC dc, LPRECT box) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return ERROR;
    *box = BoxOf(context->state.clip);
    OffsetRect(box, -context->DeviceX(0), -context->DeviceY(0));
    return ComplexityOf(context->state.clip);
}
