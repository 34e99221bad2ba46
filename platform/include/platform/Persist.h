// Objects that save themselves to a stream, and the stored form of such an
// object: its class identifier, then its own data.
#pragma once

#include "platform/Stream.h"

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

struct IPersistStream : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;

protected:
    ~IPersistStream() = default;
};

inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistStream = {0x00000109, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The 16 bytes of a class identifier: Data1, Data2, Data3 little-endian, then
// Data4. A short read is STG_E_READFAULT.
HRESULT WriteClassStm(IStream* stream, REFCLSID clsid);
HRESULT ReadClassStm(IStream* stream, CLSID* clsid);

// The object's class identifier, then what its Save writes; a null object
// writes CLSID_NULL alone.
HRESULT OleSaveToStream(IPersistStream* object, IStream* stream);
// Reads a class identifier, creates the object, lets it load the data behind
// and answers the interface iid. Stored bytes must not choose the code that
// runs: objects are made only of the classes allowed below, and any other
// class identifier, CLSID_NULL included, is REGDB_E_CLASSNOTREG.
HRESULT OleLoadFromStream(IStream* stream, REFIID iid, void** object);

// The classes OleLoadFromStream may create, none unless added; the list
// holds a reference on each factory until the class is removed.
HRESULT OleAllowLoadFromStream(REFCLSID clsid, IClassFactory* factory);
HRESULT OleDisallowLoadFromStream(REFCLSID clsid);
