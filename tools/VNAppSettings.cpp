#include "tools/VNAppSettings.h"

#include "tools/StringEx.h"
#include "tools/System.h"

namespace {

CString DecimalText(int value) {
    CString text;
    text.Format(g_lpszToolsConstants[VNC_FORMAT_DECIMAL], value);
    return text;
}

}  // namespace

CVNAppSettings::CVNAppSettings() = default;

CVNAppSettings::CVNAppSettings(CVNPath base, CVNPath product) : m_pthProduct(product), m_pthBase(base) {}

CVNAppSettings::~CVNAppSettings() = default;

void CVNAppSettings::SetProductInfo(CVNPath base, CVNPath product) {
    m_pthBase = base;
    m_pthProduct = product;
}

CVNPath CVNAppSettings::GetKeyPath(CString key, CString, bool useProduct) {
    return m_pthBase ^ (useProduct ? m_pthProduct : CVNPath()) ^ key;
}

bool CVNAppSettings::Set(CString key, CString name, CString value, bool useProduct, HKEY root) {
    return CSystem::SetRegistryValueString(root, GetKeyPath(key, name, useProduct), name, value);
}

bool CVNAppSettings::Set(CString key, CString name, int value, bool useProduct, HKEY root) {
    return Set(key, name, DecimalText(value), useProduct, root);
}

bool CVNAppSettings::Set(CString key, CString name, const BYTE* data, DWORD size, bool useProduct, HKEY root) {
    return CSystem::SetRegistryValueBin(root, GetKeyPath(key, name, useProduct), name, data, size);
}

bool CVNAppSettings::SetDWord(CString key, CString name, DWORD value, bool useProduct, HKEY root) {
    return CSystem::SetRegistryValueDWORD(root, GetKeyPath(key, name, useProduct), name, value);
}

CString CVNAppSettings::Query(CString key, CString name, CString defaultValue, bool useProduct, HKEY root) {
    return CSystem::QueryRegistryValueString(root, GetKeyPath(key, name, useProduct), name, defaultValue);
}

DWORD CVNAppSettings::QueryNumberStoredAsString(CString key, CString name, DWORD defaultValue, bool useProduct,
                                                HKEY root) {
    const CString text = Query(key, name, DecimalText(static_cast<int>(defaultValue)), useProduct, root);
    return DecimalTextToValue(text);
}

DWORD CVNAppSettings::QueryNumberStoredAsDWord(CString key, CString name, DWORD defaultValue, bool useProduct,
                                               HKEY root) {
    return CSystem::QueryRegistryValueDWORD(root, GetKeyPath(key, name, useProduct), name, defaultValue);
}

DWORD CVNAppSettings::QueryBinNumBytes(CString key, CString name, bool useProduct, HKEY root) {
    return CSystem::QueryRegistryValueBinSize(root, GetKeyPath(key, name, useProduct), name);
}

void CVNAppSettings::QueryBin(CString key, CString name, BYTE* data, DWORD size, bool useProduct, HKEY root) {
    CSystem::QueryRegistryValueBin(root, GetKeyPath(key, name, useProduct), name, data, size);
}

void CVNAppSettings::Delete(CString key, CString name, bool useProduct, HKEY root) {
    CSystem::DeleteRegistryValue(root, GetKeyPath(key, name, useProduct), name);
}
