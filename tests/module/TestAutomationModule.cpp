// A small automation server of our own, loaded by file like the engine, for
// the tests of the automation machinery.
#include "module/TestAutomationModule.h"

#include "module/ModuleExports.h"

#include "platform/Dispatch.h"
#include "platform/OleDispatchException.h"
#include "platform/OleObjectFactory.h"

namespace {

// Stands in for the engine's error record.
struct WidgetError {
    int32_t number;
    CString description;
};

class CWidget : public CCmdTarget {
public:
    static const disp::DispTable& Dispatch()
    {
        static const auto table = disp::table<CWidget>(
            CCmdTarget::Dispatch(), disp::getput(u"Name", 1, &CWidget::GetName, &CWidget::SetName),
            disp::get(u"Size", 2, &CWidget::GetSize), disp::put(u"Code", 3, &CWidget::SetCode),
            disp::method(u"Describe", 4, &CWidget::Describe), disp::method(u"Add", 5, &CWidget::Add),
            disp::method(u"Raise", 6, &CWidget::Raise), disp::get(u"Child", 7, &CWidget::GetChild));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    IUnknown* GetInterface(REFIID iid) override
    {
        return iid == IID_IWidget ? GetIDispatch(FALSE) : CCmdTarget::GetInterface(iid);
    }

    void RaiseDispatchException() override
    {
        try {
            throw;
        } catch (const WidgetError& error) {
            COleDispatchException raised(error.description, 0, static_cast<WORD>(error.number));
            raised.m_strSource = "Test Widget";
            throw raised;
        }
    }

private:
    CString GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    int32_t GetSize() const { return m_name.GetLength(); }
    void SetCode(int32_t code) { m_code = code; }
    CString Describe() const
    {
        CString text;
        text.Format("%s/%d", static_cast<LPCSTR>(m_name), m_code);
        return text;
    }
    int32_t Add(int32_t first, disp::Optional second)
    {
        if (second.IsMissing())
            return first + 1;
        _variant_t number;
        if (FAILED(VariantChangeType(&number, &second.Value(), 0, VT_I4)))
            throw WidgetError{119, "Invalid argument"};
        return first + number.lVal;
    }
    void Raise(int32_t number, const CString& description) { throw WidgetError{number, description}; }
    IDispatch* GetChild() { return (new CWidget)->GetIDispatch(FALSE); }

    CString m_name = "widget";
    int32_t m_code = 0;
};

COleObjectFactory widgetFactory(CLSID_Widget, &COleObjectFactory::CreateObject<CWidget>);
const BOOL factoriesRegistered = COleObjectFactory::RegisterAll();

}  // namespace
