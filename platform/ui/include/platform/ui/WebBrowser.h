// The web browser's automation interface, in its documented member order, and
// the class of the browser application. Only what the tools call is used;
// the rest keeps the table's layout.
#pragma once

#include "platform/Com.h"
#include "platform/Ole.h"

using SHANDLE_PTR = LONG_PTR;

inline constexpr CLSID CLSID_InternetExplorer = {0x0002DF01, 0x0000, 0x0000,
                                                 {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};

struct IWebBrowser : IDispatch {
    virtual HRESULT GoBack() = 0;
    virtual HRESULT GoForward() = 0;
    virtual HRESULT GoHome() = 0;
    virtual HRESULT GoSearch() = 0;
    virtual HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                             VARIANT* headers) = 0;
    virtual HRESULT Refresh() = 0;
    virtual HRESULT Refresh2(VARIANT* level) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT get_Application(IDispatch** application) = 0;
    virtual HRESULT get_Parent(IDispatch** parent) = 0;
    virtual HRESULT get_Container(IDispatch** container) = 0;
    virtual HRESULT get_Document(IDispatch** document) = 0;
    virtual HRESULT get_TopLevelContainer(VARIANT_BOOL* topLevel) = 0;
    virtual HRESULT get_Type(BSTR* type) = 0;
    virtual HRESULT get_Left(LONG* left) = 0;
    virtual HRESULT put_Left(LONG left) = 0;
    virtual HRESULT get_Top(LONG* top) = 0;
    virtual HRESULT put_Top(LONG top) = 0;
    virtual HRESULT get_Width(LONG* width) = 0;
    virtual HRESULT put_Width(LONG width) = 0;
    virtual HRESULT get_Height(LONG* height) = 0;
    virtual HRESULT put_Height(LONG height) = 0;
    virtual HRESULT get_LocationName(BSTR* name) = 0;
    virtual HRESULT get_LocationURL(BSTR* url) = 0;
    virtual HRESULT get_Busy(VARIANT_BOOL* busy) = 0;

protected:
    ~IWebBrowser() = default;
};

struct IWebBrowserApp : IWebBrowser {
    virtual HRESULT Quit() = 0;
    virtual HRESULT ClientToWindow(int* cx, int* cy) = 0;
    virtual HRESULT PutProperty(BSTR property, VARIANT value) = 0;
    virtual HRESULT GetProperty(BSTR property, VARIANT* value) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_HWND(SHANDLE_PTR* window) = 0;
    virtual HRESULT get_FullName(BSTR* fullName) = 0;
    virtual HRESULT get_Path(BSTR* path) = 0;
    virtual HRESULT get_Visible(VARIANT_BOOL* visible) = 0;
    virtual HRESULT put_Visible(VARIANT_BOOL visible) = 0;
    virtual HRESULT get_StatusBar(VARIANT_BOOL* statusBar) = 0;
    virtual HRESULT put_StatusBar(VARIANT_BOOL statusBar) = 0;
    virtual HRESULT get_StatusText(BSTR* text) = 0;
    virtual HRESULT put_StatusText(BSTR text) = 0;
    virtual HRESULT get_ToolBar(int* toolBar) = 0;
    virtual HRESULT put_ToolBar(int toolBar) = 0;
    virtual HRESULT get_MenuBar(VARIANT_BOOL* menuBar) = 0;
    virtual HRESULT put_MenuBar(VARIANT_BOOL menuBar) = 0;
    virtual HRESULT get_FullScreen(VARIANT_BOOL* fullScreen) = 0;
    virtual HRESULT put_FullScreen(VARIANT_BOOL fullScreen) = 0;

protected:
    ~IWebBrowserApp() = default;
};

struct IWebBrowser2 : IWebBrowserApp {
    virtual HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                              VARIANT* headers) = 0;
    virtual HRESULT QueryStatusWB(LONG command, LONG* status) = 0;
    virtual HRESULT ExecWB(LONG command, LONG option, VARIANT* in, VARIANT* out) = 0;
    virtual HRESULT ShowBrowserBar(VARIANT* clsid, VARIANT* show, VARIANT* size) = 0;
    virtual HRESULT get_ReadyState(LONG* state) = 0;
    virtual HRESULT get_Offline(VARIANT_BOOL* offline) = 0;
    virtual HRESULT put_Offline(VARIANT_BOOL offline) = 0;
    virtual HRESULT get_Silent(VARIANT_BOOL* silent) = 0;
    virtual HRESULT put_Silent(VARIANT_BOOL silent) = 0;
    virtual HRESULT get_RegisterAsBrowser(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_RegisterAsBrowser(VARIANT_BOOL value) = 0;
    virtual HRESULT get_RegisterAsDropTarget(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_RegisterAsDropTarget(VARIANT_BOOL value) = 0;
    virtual HRESULT get_TheaterMode(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_TheaterMode(VARIANT_BOOL value) = 0;
    virtual HRESULT get_AddressBar(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_AddressBar(VARIANT_BOOL value) = 0;
    virtual HRESULT get_Resizable(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Resizable(VARIANT_BOOL value) = 0;

protected:
    ~IWebBrowser2() = default;
};
