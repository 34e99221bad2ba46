// Media information of a cabinet (automation class MediaInfo): format, log
// mode, version and product texts, the older versions this one updates and a
// target folder.
#pragma once

#include "CABFileItem.h"
#include "SafeArray.h"

inline constexpr CLSID CLSID_MediaInfo = {0x647520ED, 0xD37E, 0x405A, {0xA6, 0x51, 0x1B, 0x74, 0x3F, 0x0D, 0x91, 0xA0}};
inline constexpr IID IID_IMediaInfo = {0x6F6928D5, 0x1BE1, 0x4026, {0x8B, 0x9C, 0xE3, 0x92, 0xF6, 0x7A, 0x3C, 0x48}};

class CMediaInfo : public CCABFileItem<CMediaInfo> {
public:
    explicit CMediaInfo(CCABFile& cabinet) : CCABFileItem(cabinet) {}

    // Replaces the list of older versions: a one-dimensional array of texts
    // (or of variants that convert to texts), taken as a 1-based copy; an
    // empty value clears the list. Anything else is refused.
    void SetOldVers(const VARIANT& oldVersions);

    // Loads the record the descriptor head refers to, when the cabinet's
    // format stores one (above ver60); otherwise, or when the head refers to
    // none, the starting values stay.
    void LoadFromDescriptor(const CRecordView& descriptor);

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CMediaInfo>& Layout();

protected:
    ~CMediaInfo() override = default;

private:
    // A copy of the list, VT_EMPTY without one.
    _variant_t GetOldVersionsToUpdate();
    // The list's upper bound, 0 without a list or below 1.
    int32_t ListedCount() const;

    void WriteOldVersions(CMediaDir& builder, DWORD record);
    void ReadOldVersions(const CRecordView& record);

    int32_t m_mediaFormat = 0;
    int32_t m_logFileMode = 1;
    CString m_version;
    CString m_displayVersion;
    CString m_productName;
    CString m_companyName;
    CString m_appExe;
    CString m_targetDir;
    int32_t m_oldVerCount = 0;
    int32_t m_enabledIServices = 0;
    vn::safe_array<BSTR> m_oldVersions;
};
