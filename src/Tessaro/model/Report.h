// A plain-text report of a cabinet object: its header and body as they were
// when the report was made.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/Dispatch.h"
#include "platform/String.h"

inline constexpr CLSID CLSID_Report = {0x331F400B, 0x589A, 0x474A, {0x86, 0xC0, 0x9B, 0xA3, 0xB8, 0x79, 0xFE, 0x63}};
inline constexpr IID IID_IReport = {0x136E17BC, 0x7D73, 0x41B7, {0xBA, 0xEB, 0x3E, 0xF1, 0xC3, 0xAB, 0x32, 0x1D}};

class CReport : public CCmdTarget {
public:
    // The new object's first reference goes to the caller.
    CReport(const CString& text, const CString& header) : m_text(text), m_header(header) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CReport() override = default;

private:
    CString GetText() { return m_text; }
    CString GetHeader() { return m_header; }

    CString m_text;
    CString m_header;
};
