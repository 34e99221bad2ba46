// A stand-in for the web browser application: an in-process server of the
// browser's class whose object records what it is asked. TestBrowserControl
// sets how it answers and copies out what it received.
#include "TestDoubles.h"

#include "platform/Ole.h"
#include "platform/SingleInterface.h"
#include "platform/ui/WebBrowser.h"

#include <cstring>
#include <string>

namespace {

// Read by Browser at the moment of each call, so new answers also reach a browser that already
// exists.
BrowserBehaviour behaviour;
// One record shared by all Browser objects in the module; later calls overwrite the recorded
// arguments, while created and released keep counting until TestBrowserControl resets them.
BrowserCalls calls;

// Keeps the low byte of each unit, so only ASCII text survives as it was: U+0141 would come out as
// "A" (0x41). A null BSTR yields an empty string, as COM treats the two alike.
std::string Narrow(BSTR text)
{
    std::string result;
    for (const OLECHAR* unit = text; unit != nullptr && *unit != 0; ++unit)
        result += static_cast<char>(*unit);
    return result;
}

// The generated method leaves its out parameters untouched and records nothing. With override, a
// signature that does not match the interface fails to compile.
#define NOT_USED(...) \
    HRESULT __VA_ARGS__ override { return E_NOTIMPL; }

class Browser final : public IWebBrowser2 {
public:
    Browser() { ++calls.created; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return QuerySingleInterface<IWebBrowser2>(this, IID_IWebBrowser2, iid, object);
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is kept in a local because m_refs is gone once the object has deleted itself.
        const ULONG left = --m_refs;
        if (left == 0) {
            ++calls.released;
            delete this;
        }
        return left;
    }

    HRESULT put_Visible(VARIANT_BOOL visible) override
    {
        // VARIANT_TRUE is -1, so a caller that passes 1 is recorded as not visible.
        calls.visible = visible == VARIANT_TRUE;
        return S_OK;
    }
    // Records the arguments before answering, so a test that sets a failing navigateResult can
    // still see what was sent. All four VARIANT pointers are dereferenced and must not be null.
    HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) override
    {
        // At most 255 characters are kept, and the last byte stays zero from the record's initial
        // state. strncpy fills the rest with zeros, so a shorter second address leaves no tail of
        // the first.
        std::strncpy(calls.url, Narrow(url).c_str(), sizeof calls.url - 1);
        calls.flagsType = flags->vt;
        // Taken whatever the type is; flagsType tells whether the number means anything.
        calls.flags = flags->lVal;
        const VARIANT* texts[] = {target, postData, headers};
        calls.textsEmpty = true;
        for (int index = 0; index < 3; ++index) {
            calls.textTypes[index] = texts[index]->vt;
            // The type is tested first because bstrVal shares a union with the other values and is
            // a string only for VT_BSTR. One argument of another type, VT_EMPTY included, makes
            // the result false for good.
            calls.textsEmpty = calls.textsEmpty && texts[index]->vt == VT_BSTR && Narrow(texts[index]->bstrVal).empty();
        }
        return behaviour.navigateResult;
    }
    HRESULT get_HWND(SHANDLE_PTR* window) override
    {
        *window = behaviour.window;
        return S_OK;
    }

    NOT_USED(GetTypeInfoCount(UINT*))
    NOT_USED(GetTypeInfo(UINT, LCID, ITypeInfo**))
    NOT_USED(GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*))
    NOT_USED(Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*))
    NOT_USED(GoBack())
    NOT_USED(GoForward())
    NOT_USED(GoHome())
    NOT_USED(GoSearch())
    NOT_USED(Refresh())
    NOT_USED(Refresh2(VARIANT*))
    NOT_USED(Stop())
    NOT_USED(get_Application(IDispatch**))
    NOT_USED(get_Parent(IDispatch**))
    NOT_USED(get_Container(IDispatch**))
    NOT_USED(get_Document(IDispatch**))
    NOT_USED(get_TopLevelContainer(VARIANT_BOOL*))
    NOT_USED(get_Type(BSTR*))
    NOT_USED(get_Left(LONG*))
    NOT_USED(put_Left(LONG))
    NOT_USED(get_Top(LONG*))
    NOT_USED(put_Top(LONG))
    NOT_USED(get_Width(LONG*))
    NOT_USED(put_Width(LONG))
    NOT_USED(get_Height(LONG*))
    NOT_USED(put_Height(LONG))
    NOT_USED(get_LocationName(BSTR*))
    NOT_USED(get_LocationURL(BSTR*))
    NOT_USED(get_Busy(VARIANT_BOOL*))
    NOT_USED(Quit())
    NOT_USED(ClientToWindow(int*, int*))
    NOT_USED(PutProperty(BSTR, VARIANT))
    NOT_USED(GetProperty(BSTR, VARIANT*))
    NOT_USED(get_Name(BSTR*))
    NOT_USED(get_FullName(BSTR*))
    NOT_USED(get_Path(BSTR*))
    NOT_USED(get_Visible(VARIANT_BOOL*))
    NOT_USED(get_StatusBar(VARIANT_BOOL*))
    NOT_USED(put_StatusBar(VARIANT_BOOL))
    NOT_USED(get_StatusText(BSTR*))
    NOT_USED(put_StatusText(BSTR))
    NOT_USED(get_ToolBar(int*))
    NOT_USED(put_ToolBar(int))
    NOT_USED(get_MenuBar(VARIANT_BOOL*))
    NOT_USED(put_MenuBar(VARIANT_BOOL))
    NOT_USED(get_FullScreen(VARIANT_BOOL*))
    NOT_USED(put_FullScreen(VARIANT_BOOL))
    NOT_USED(Navigate2(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*))
    NOT_USED(QueryStatusWB(LONG, LONG*))
    NOT_USED(ExecWB(LONG, LONG, VARIANT*, VARIANT*))
    NOT_USED(ShowBrowserBar(VARIANT*, VARIANT*, VARIANT*))
    NOT_USED(get_ReadyState(LONG*))
    NOT_USED(get_Offline(VARIANT_BOOL*))
    NOT_USED(put_Offline(VARIANT_BOOL))
    NOT_USED(get_Silent(VARIANT_BOOL*))
    NOT_USED(put_Silent(VARIANT_BOOL))
    NOT_USED(get_RegisterAsBrowser(VARIANT_BOOL*))
    NOT_USED(put_RegisterAsBrowser(VARIANT_BOOL))
    NOT_USED(get_RegisterAsDropTarget(VARIANT_BOOL*))
    NOT_USED(put_RegisterAsDropTarget(VARIANT_BOOL))
    NOT_USED(get_TheaterMode(VARIANT_BOOL*))
    NOT_USED(put_TheaterMode(VARIANT_BOOL))
    NOT_USED(get_AddressBar(VARIANT_BOOL*))
    NOT_USED(put_AddressBar(VARIANT_BOOL))
    NOT_USED(get_Resizable(VARIANT_BOOL*))
    NOT_USED(put_Resizable(VARIANT_BOOL))

private:
    // Private, so that an object can end only through Release, which counts it.
    ~Browser() = default;
    // Starts at 0, not 1: whoever creates the object must call AddRef before anything can release
    // it.
    ULONG m_refs = 0;
};

// Lives as a static object, so its reference counts are constants and Release never deletes it.
class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return QuerySingleInterface<IClassFactory>(this, IID_IClassFactory, iid, object);
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        Browser* browser = new Browser;
        // Holds the object during the query. On success the count goes 1, 2, then 1 after Release,
        // which is the caller's reference; on failure it goes 1, 0 and the browser is deleted,
        // with both created and released raised.
        browser->AddRef();
        const HRESULT result = browser->QueryInterface(iid, object);
        browser->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

Factory factory;

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                             LPVOID* object)
{
    // Only the browser's own class is served; the out pointer is cleared for any other.
    if (!IsEqualGUID(clsid, CLSID_InternetExplorer)) {
        *object = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return factory.QueryInterface(iid, object);
}

// Sets the answers (when given) and copies out what was received so far.
extern "C" __attribute__((visibility("default"))) void TestBrowserControl(const BrowserBehaviour* answers,
                                                                          BrowserCalls* received)
{
    // New answers also start a fresh record, before the copy below, so passing both pointers
    // returns an empty one. To read without resetting, pass null answers. A browser still alive at
    // a reset later counts in released but not in created.
    if (answers != nullptr) {
        behaviour = *answers;
        calls = BrowserCalls{};
    }
    if (received != nullptr)
        *received = calls;
}
