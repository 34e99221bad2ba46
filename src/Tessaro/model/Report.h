// A plain-text report of a cabinet object: its header and body as they were
// when the report was made.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/Dispatch.h"
#include "platform/String.h"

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
