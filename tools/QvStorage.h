// CQvStorage: named text values in a store of the outside value-store server,
// the store chosen by its class identifier. Every call creates a server object
// and releases it before returning.
#pragma once

#include "tools/QvObject.h"

// The classes of the server's stores.
extern VNTOOLS_API const CLSID CLSID_QvOptions;
extern VNTOOLS_API const CLSID CLSID_QvUserProfile;
extern VNTOOLS_API const CLSID CLSID_QvPrivacy;
extern VNTOOLS_API const CLSID CLSID_QvSecurity;

// The store interface of the server's objects.
inline constexpr IID IID_IQvStorage = {0x172609A1, 0xCA57, 0x11D2, {0x82, 0x74, 0x00, 0x10, 0xAD, 0x12, 0x25, 0x71}};

struct IQvStorage : IUnknown {
    // Fills buffer (size bytes) with the value's text; the result is the server's.
    virtual long GetValue(LPCSTR name, LPSTR buffer, UINT size) = 0;
    virtual long SetValue(LPCSTR name, LPCSTR value) = 0;

protected:
    ~IQvStorage() = default;
};

class VNTOOLS_API CQvStorage : public CQvObject {
public:
    ~CQvStorage() override;

    // The server's result, or the HRESULT of a failed object request.
    long SetValue(REFCLSID clsid, LPCSTR name, LPCSTR value);
    long GetValue(REFCLSID clsid, LPCSTR name, LPSTR buffer, UINT size);
};
