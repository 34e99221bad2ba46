// CVNAppSettings: a product's settings in the registry, under a base key and
// optionally inside the product's own subkey, read and written as texts,
// numbers and binary values.
#pragma once

#include "platform/Collections.h"
#include "platform/Registry.h"
#include "tools/VNPath.h"

class VNTOOLS_API CVNAppSettings : public CObject {
public:
    CVNAppSettings();
    CVNAppSettings(CVNPath base, CVNPath product);
    ~CVNAppSettings() override;

    void SetProductInfo(CVNPath base, CVNPath product);
    // base\[product\]key; the name does not enter it.
    CVNPath GetKeyPath(CString key, CString name, bool useProduct);

    bool Set(CString key, CString name, CString value, bool useProduct, HKEY root);
    // Written as text with "%d".
    bool Set(CString key, CString name, int value, bool useProduct, HKEY root);
    bool Set(CString key, CString name, const BYTE* data, DWORD size, bool useProduct, HKEY root);
    bool SetDWord(CString key, CString name, DWORD value, bool useProduct, HKEY root);
    CString Query(CString key, CString name, CString defaultValue, bool useProduct, HKEY root);
    // A number kept as text; text that is no number reads as 0.
    DWORD QueryNumberStoredAsString(CString key, CString name, DWORD defaultValue, bool useProduct, HKEY root);
    DWORD QueryNumberStoredAsDWord(CString key, CString name, DWORD defaultValue, bool useProduct, HKEY root);
    DWORD QueryBinNumBytes(CString key, CString name, bool useProduct, HKEY root);
    void QueryBin(CString key, CString name, BYTE* data, DWORD size, bool useProduct, HKEY root);
    void Delete(CString key, CString name, bool useProduct, HKEY root);

private:
    CVNPath m_pthProduct;
    CVNPath m_pthBase;
};
