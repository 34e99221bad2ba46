// CCABEngine (coclass XCABEngine): the root of the cabinet side. It makes new
// cabinets and opens existing ones; every object made under it records its
// failures in its error object, named "CAB Engine".
#pragma once

#include "Error.h"
#include "storage/CabinetFormat.h"

#include "platform/Dispatch.h"
#include "platform/OleObjectFactory.h"
#include "platform/Ref.h"

inline constexpr CLSID CLSID_XCABEngine = {0x471340C5, 0x6A34, 0x4191, {0x9A, 0x18, 0xEE, 0x68, 0xA1, 0xA9, 0x16, 0x9B}};
inline constexpr IID IID_IXCABEngine = {0xEB8813D2, 0x9D62, 0x4338, {0x89, 0x77, 0x0D, 0xCA, 0x01, 0xE1, 0xDA, 0x4F}};

class CCABFile;

class CCABEngine : public CCmdTarget {
public:
    CCABEngine();

    static COleObjectFactory factory;

    // A new empty cabinet; the caller gets its only reference.
    IDispatch* NewCAB(disp::Optional quickBuild);
    // The cabinet whose header file is file, opened with the media password.
    IDispatch* OpenCAB(const disp::Path& file, disp::Optional password);
    // As OpenCAB with the empty password.
    IDispatch* OpenCABEx(const disp::Path& file);
    // The format version of the cabinet this engine opened last (ver70 before
    // any); file is not consulted.
    CABVersions CABVersion(const CString& file) const;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
    void RaiseDispatchException() override;

protected:
    ~CCABEngine() override = default;

private:
    // Installs the compression layer that every cabinet operation needs.
    static void CheckCompressionEngine();
    IDispatch* OpenCABFile(const CString& file, const VARIANT& password);
    CRef<CCABFile> CreateCABFile();
    IDispatch* GetXCABEngine();
    IDispatch* GetError();

    CRef<CError> m_error;
    CABVersions m_lastVersion = ver70;
};
