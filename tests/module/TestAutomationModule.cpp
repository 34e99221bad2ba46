// A small automation server of our own, loaded by file like the engine, for
// the tests of the automation machinery.
#include "module/TestAutomationModule.h"

#include "module/ModuleExports.h"

#include "platform/ComClient.h"
#include "platform/Dispatch.h"
#include "platform/Handles.h"
#include "platform/Module.h"
#include "platform/OleDispatchException.h"
#include "platform/OleObjectFactory.h"
#include "platform/TypeLib.h"

VN_STRING_TABLE({IDS_WIDGET_TITLE, "Test Widget"})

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
            CCmdTarget::Dispatch(), disp::Interface(IID_IWidget, u"IWidget").Help(u"A widget."),
            disp::getput(u"Name", 1, &CWidget::GetName, &CWidget::SetName),
            disp::get(u"Size", 2, &CWidget::GetSize), disp::put(u"Code", 3, &CWidget::SetCode),
            disp::method(u"Describe", 4, &CWidget::Describe).Help(u"The name and the code."),
            disp::method(u"Add", 5, &CWidget::Add).Args(u"First", u"Second"),
            disp::method(u"Raise", 6, &CWidget::Raise).Args(u"Number", u"Description"),
            disp::get(u"Child", 7, &CWidget::GetChild).As(u"IWidget"),
            disp::method(u"Fail", 8, &CWidget::Fail).Args(u"Description"),
            disp::method(u"LoadString", 9, &CWidget::LoadString).Args(u"Module", u"Id"),
            disp::method(u"OpenFile", 10, &CWidget::OpenFile).Args(u"Path"),
            disp::field(u"Shape", 11, &CWidget::m_shape).As(u"WidgetShapes"));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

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
    // Leaves an error object for the client, as a failing call would.
    void Fail(const CString& description)
    {
        ICreateErrorInfo* created = nullptr;
        if (FAILED(CreateErrorInfo(&created)))
            throw WidgetError{7, "No error object"};
        const _bstr_t text(static_cast<LPCSTR>(description));
        created->SetDescription(const_cast<LPOLESTR>(static_cast<const OLECHAR*>(text)));
        IErrorInfo* info = nullptr;
        created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
        SetErrorInfo(0, info);
        info->Release();
        created->Release();
    }
    // A string of another module's table, that module found by file name
    // (the program for an empty name).
    CString LoadString(const CString& moduleName, int32_t id) const
    {
        const HMODULE module = GetModuleHandleA(moduleName.IsEmpty() ? nullptr : static_cast<LPCSTR>(moduleName));
        char text[256];
        LoadStringA(module, static_cast<UINT>(id), text, sizeof(text));
        return text;
    }
    // A handle for the client to read and close.
    int32_t OpenFile(const CString& path) const
    {
        const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(file));
    }

    CString m_name = "widget";
    int32_t m_code = 0;
    int32_t m_shape = shapeRound;
};

COleObjectFactory widgetFactory(CLSID_Widget, &COleObjectFactory::CreateObject<CWidget>);
const BOOL factoriesRegistered = COleObjectFactory::RegisterAll();

const TypeLibraryDescription& DescribeLibrary()
{
    static const TypeLibraryDescription library = [] {
        const TypeDescription face = disp::DescribeInterface(CWidget::Dispatch());
        TypeLibraryDescription described{
            LIBID_TestAutomation, "TestAutomation", 1, 0, 0x409,
            {face, {TKIND_COCLASS, CLSID_Widget, "Widget", {{IID_IWidget, IMPLTYPEFLAG_FDEFAULT}}, TYPEFLAG_FCANCREATE},
             DescribeEnumeration(WidgetShapesEnumeration, GUID_WidgetShapes)},
            "The test widgets."};
        CheckTypeLibrary(described);
        return described;
    }();
    return library;
}
const TypeLibrarySource typeLibrary = &DescribeLibrary;

}  // namespace

VN_RESOURCE_TABLE({"TYPELIB", MAKEINTRESOURCEA(1), &typeLibrary, sizeof typeLibrary, 0x409})
