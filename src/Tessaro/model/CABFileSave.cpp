#include "CABFileSave.h"

#include "ConvertedArgument.h"
#include "Error.h"
#include "ErrorRecord.h"
#include "layout/Layout.h"

#include "platform/ComCall.h"
#include "platform/TypeLib.h"

#include <cstring>

namespace {

// The layout's ClusterSize, late-bound.
constexpr DISPID kLayoutClusterSize = 3;

// The object given, when it is an automation object.
IDispatchPtr DispatchOf(const VARIANT& given) {
    const VARIANT& value = given.vt == (VT_VARIANT | VT_BYREF) ? *given.pvarVal : given;
    IUnknown* object = nullptr;
    if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN)
        object = value.punkVal;
    else if (value.vt == (VT_DISPATCH | VT_BYREF) || value.vt == (VT_UNKNOWN | VT_BYREF))
        object = value.ppunkVal ? *value.ppunkVal : nullptr;
    IDispatchPtr dispatch;
    if (object != nullptr && FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        dispatch = nullptr;
    return dispatch;
}

// The name of the interface an object describes itself by; empty when it
// describes none.
std::string DescribedInterface(IDispatch* object) {
    UINT count = 0;
    ITypeInfo* info = nullptr;
    if (FAILED(object->GetTypeInfoCount(&count)) || count == 0 || FAILED(object->GetTypeInfo(0, 0, &info)) || !info)
        return std::string();
    BSTR name = nullptr;
    const HRESULT described = info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    info->Release();
    const std::string text = SUCCEEDED(described) && name ? std::string(_bstr_t(name)) : std::string();
    SysFreeString(name);
    return text;
}

[[noreturn]] void NoLayout(LPCSTR member, const std::string& wrong) {
    throw _Error::InvalidArgument(member, member, wrong.c_str());
}

}  // namespace

CCABFileSave::CCABFileSave(CCABFile& cabinet) : m_cabinet(cabinet) {
    m_saved.engineVersionMS = cabinet.GetEngineVersionMS();
    m_saved.engineVersionLS = cabinet.GetEngineVersionLS();
    m_saved.engineOption = cabinet.GetEngineOption();
    for (DWORD i = 0; i < CCABFile::kGUIDCount; ++i)
        std::memcpy(m_saved.guids + i * CABHeader::GUIDSize, cabinet.GetGUIDBytes(i).data(), CABHeader::GUIDSize);
    m_saved.mediaPassword = cabinet.GetMediaPassword();
    m_saved.quickBuild = cabinet.IsQuickBuild();
    m_saved.neverSplit = (cabinet.GetStyle() & cabNeverSplit) != 0;
    m_saved.componentNoSplit = [&cabinet] { return cabinet.IsNoSplit(); };
    m_saved.clusterSize = cabinet.GetLayoutClusterSize();
    m_saved.events = this;
    m_saved.opened = &cabinet.GetReader().GetOpenCabinet();
}

// The kilobyte counts travel as 32-bit integers.
void CCABFileSave::TransferProgress(DWORD kBytesToTransfer, DWORD kBytesTransferred) {
    m_cabinet.FireEvent(eventTransferProgress, {_variant_t(static_cast<LONG>(kBytesToTransfer), VT_I4),
                                                _variant_t(static_cast<LONG>(kBytesTransferred), VT_I4)});
}

void CCABFileSave::StartBuildCABFile(LPCSTR name) { m_cabinet.FireEvent(eventStartBuildCABFile, {_variant_t(name)}); }

bool CCABFileSave::AbortProc() { return m_cabinet.FireEvent(eventAbortProc) != 0; }

bool CCABFileSave::IsAsked(disp::Optional saveLayout, LPCSTR member) {
    if (saveLayout.IsMissing())
        return false;
    return ConvertedArgument(saveLayout, VT_BOOL, member, member, "SaveLayout").boolVal != VARIANT_FALSE;
}

IDispatchPtr CCABFileSave::LayoutOf(const VARIANT& layout, LPCSTR member, DWORD& clusterSize) {
    const IDispatchPtr dispatch = DispatchOf(layout);
    if (!dispatch)
        NoLayout(member, "Layout is Nothing or no automation object");
    IDispatchPtr asLayout;
    if (FAILED(dispatch->QueryInterface(IID_ILayout, reinterpret_cast<void**>(&asLayout)))) {
        const std::string described = DescribedInterface(dispatch);
        if (!described.empty())
            NoLayout(member, "Layout is an " + described + ", not a layout");
    }
    _variant_t cluster;
    try {
        cluster = ComGet(dispatch, kLayoutClusterSize);
    } catch (const _com_error& failed) {
        if (EngineNumberOf(failed.Error()) != 0)
            throw;
        NoLayout(member, "Layout answers no ClusterSize, so it is no layout");
    }
    if (FAILED(VariantChangeType(&cluster, &cluster, 0, VT_I4)))
        NoLayout(member, "Layout answers ClusterSize with no number, so it is no layout");
    clusterSize = static_cast<DWORD>(cluster.lVal);
    return dispatch;
}

void CCABFileSave::CheckWrittenHeader(CCABFile& cabinet, const CString& cabPath, const CString& headerFile,
                                      CMediaLibraryRead& written) {
    if (!cabinet.IsQuickBuild())
        written.OpenHeaderFile(cabPath, headerFile, cabinet.GetMediaPassword());
}
