// CLayoutManager (coclass LayoutManager): makes new layouts and opens those
// saved as layout.bin. Its error object, named "Layout Manager", records the
// failures of every object of its layouts.
#pragma once

#include "LayoutSettings.h"

#include "Error.h"

#include "platform/OleObjectFactory.h"
#include "platform/Ref.h"

inline constexpr CLSID CLSID_LayoutManager = {0x5305656A, 0x54ED, 0x4B18, {0x87, 0x53, 0xC8, 0x9A, 0x8E, 0xE6, 0x4B, 0x3D}};
inline constexpr IID IID_ILayoutManager = {0xAA5E6945, 0x2AB2, 0x4EA8, {0x99, 0x23, 0xFA, 0x1E, 0xC9, 0x4B, 0x50, 0xD4}};

class CLayoutManager : public CCmdTarget {
public:
    CLayoutManager();

    static COleObjectFactory factory;

    CRef<CError> ShareError() const { return m_error; }

    // A new layout in path (made absolute); the caller gets its only reference.
    IDispatch* NewLayoutEx(disp::Path path, LayoutTypes type, disp::Optional size, disp::Optional sizeHigh,
                           disp::Optional filesDateTime);
    IDispatch* NewLayout(disp::Path path, LayoutTypes type, disp::Optional size, disp::Optional filesDateTime);
    // The layout saved in the layout.bin at path, or in the folder path names.
    IDispatch* OpenLayout(disp::Path path);

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
    void RaiseDispatchException() override;

protected:
    ~CLayoutManager() override = default;

private:
    IDispatch* GetError();
    // NewLayout and NewLayoutEx, member naming the one called.
    IDispatch* MakeLayout(LPCSTR member, const CString& path, LayoutTypes type, disp::Optional size,
                          disp::Optional sizeHigh, disp::Optional filesDateTime);

    CRef<CError> m_error;
};
