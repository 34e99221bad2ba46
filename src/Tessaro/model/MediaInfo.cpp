/*
 * Holds a cabinet's media information and carries its list of older versions between an automation
 * array, a 1-based BSTR array and a stored table of string references. Layout binds the plain
 * members to the record and leaves the count and table to WriteOldVersions and ReadOldVersions.
 * The count is kept beside the array: SetOldVers and WriteOldVersions derive it from the array,
 * whereas ReadOldVersions takes it from the record and sizes the array by it.
 */
#include "MediaInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Element index of a one-dimensional array of texts or of variants, as a
// text; a null text stays null.
_bstr_t TextOf(SAFEARRAY* array, VARTYPE elements, LONG index) {
    if (elements == VT_BSTR)
        return vn::safe_array_traits<BSTR>::get(array, index);
    _variant_t element = vn::safe_array_traits<VARIANT>::get(array, index);
    // Converts numbers and the like, so an integer 5 becomes the text "5"; a variant with no text
    // form, such as VT_NULL, throws here.
    element.ChangeType(VT_BSTR);
    // The true asks for a copy, because element frees its own BSTR on return.
    return _bstr_t(element.bstrVal, true);
}

// A text the way the record stores it: 8-bit text, a null text empty.
CString StoredText(const _bstr_t& text) { return text.GetBSTR() ? CString(text.GetBSTR()) : CString(); }

}  // namespace

void CMediaInfo::SetOldVers(const VARIANT& oldVersions) {
    _variant_t given;
    // VariantCopyInd follows VT_BYREF, so an array passed by reference meets the same type tests
    // as one passed by value.
    vn::check(VariantCopyInd(&given, &oldVersions));
    if (given.vt == VT_EMPTY) {
        m_oldVersions.Destroy();
    } else {
        if (given.vt != (VT_ARRAY | VT_BSTR) && given.vt != (VT_ARRAY | VT_VARIANT))
            throw vn::safe_array_exception(E_INVALIDARG);
        SAFEARRAY* array = given.parray;
        if (!array || SafeArrayGetDim(array) != 1)
            throw vn::safe_array_exception(E_INVALIDARG);
        LONG lower = 0;
        LONG upper = 0;
        vn::check(SafeArrayGetLBound(array, 1, &lower));
        vn::check(SafeArrayGetUBound(array, 1, &upper));
        // Widened to 64 bits because the bounds can span more than a LONG: -1 to 2147483647 makes
        // 2147483649 elements, refused below. An empty array, 0 to -1, gives 0.
        const int64_t count = int64_t{upper} - lower + 1;
        if (count > std::numeric_limits<LONG>::max())
            throw vn::safe_array_exception(E_INVALIDARG);
        // Built aside, so that a refused element leaves the list as it was.
        vn::safe_array<BSTR> list;
        list.Create(1, static_cast<LONG>(count));
        // Shifts any lower bound to 1: for an array starting at 5, position 1 reads element 5. The
        // sum is 64-bit because lower + position can pass the LONG range before the 1 is taken
        // off.
        for (LONG position = 1; position <= count; ++position)
            list[position] = TextOf(array, given.vt & VT_TYPEMASK, static_cast<LONG>(int64_t{lower} + position - 1));
        m_oldVersions.CopyFrom(list.get());
    }
    // Runs after both branches, so clearing the list resets the count as well.
    m_oldVerCount = ListedCount();
}

_variant_t CMediaInfo::GetOldVersionsToUpdate() {
    if (!m_oldVersions.get())
        return _variant_t();
    SAFEARRAY* copy = nullptr;
    vn::check(SafeArrayCopy(m_oldVersions.get(), &copy));
    VARIANT list;
    list.vt = VT_ARRAY | VT_BSTR;
    list.parray = copy;
    // The false hands the copied array over without another copy; the returned variant then owns
    // and destroys it, so it must not be freed here.
    return _variant_t(list, false);
}

int32_t CMediaInfo::ListedCount() const { return std::max<LONG>(m_oldVersions.UpperBound(), 0); }

void CMediaInfo::WriteOldVersions(CMediaDir& builder, DWORD record) {
    // Recounted from the array, so the stored count matches the table even if the member held
    // another value.
    m_oldVerCount = ListedCount();
    if (m_oldVerCount >= 1) {
        const DWORD table = builder.AllocOffsets(static_cast<DWORD>(m_oldVerCount));
        // The list starts at 1 and the table at 0, so text 1 goes into entry 0.
        for (LONG index = 1; index <= m_oldVerCount; ++index)
            builder.Set(table, TableEntry(index - 1), builder.AddString(StoredText(m_oldVersions[index])));
        builder.Set(record, MediaInfoRecord::OldVersions, table);
    }
    // Stored even when it is 0; the table reference is then left unset, and ReadOldVersions
    // returns before looking at it.
    builder.Set(record, MediaInfoRecord::OldVerCount, static_cast<DWORD>(m_oldVerCount));
}

void CMediaInfo::ReadOldVersions(const CRecordView& record) {
    m_oldVerCount = static_cast<int32_t>(record.Get(MediaInfoRecord::OldVerCount));
    m_oldVersions.Destroy();
    // Also stops a count that turned negative in the cast, before it could size the table or the
    // array.
    if (m_oldVerCount < 1)
        return;
    const CRecordView table =
        record.Table(MediaInfoRecord::OldVersions, static_cast<DWORD>(m_oldVerCount), kTableEntrySize);
    m_oldVersions.Create(1, m_oldVerCount);
    for (LONG index = 1; index <= m_oldVerCount; ++index) {
        LPCSTR text = table.String(TableEntry(static_cast<DWORD>(index - 1)));
        // A null reference is loaded as an empty text, so later entries keep their positions.
        m_oldVersions[index] = _bstr_t(text ? text : "");
    }
}

void CMediaInfo::LoadFromDescriptor(const CRecordView& descriptor) {
    LoadFromHead(descriptor, CABDescriptor::MediaInfo, ver60 + 1);
}

const disp::DispTable& CMediaInfo::Dispatch() {
    using C = CMediaInfo;
    // Assigning OldVersionsToUpdate and calling SetOldVers end in the same function, so both
    // follow the same checks.
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IMediaInfo, u"IMediaInfo")
            .Without(kXCABEngineId, kParentId, kCABFileId, kReportId)
            .Help(u"Media information: format, log-file mode, version and product texts, the older versions this "
                  u"one updates."),
        disp::field(u"MediaFormat", 0, &C::m_mediaFormat),
        disp::field(u"LogFileMode", 1, &C::m_logFileMode),
        disp::field(u"Version", 2, &C::m_version),
        disp::field(u"DisplayVersion", 3, &C::m_displayVersion),
        disp::field(u"ProductName", 4, &C::m_productName),
        disp::field(u"CompanyName", 5, &C::m_companyName),
        disp::field(u"AppExe", 6, &C::m_appExe),
        disp::field(u"OldVerCount", 7, &C::m_oldVerCount).Help(u"The number of older versions; a save recounts it."),
        disp::getput(u"OldVersionsToUpdate", 8, &C::GetOldVersionsToUpdate, &C::SetOldVers)
            .Help(u"The older versions, an array of texts from index 1."),
        disp::method(u"SetOldVers", 9, &C::SetOldVers)
            .Args(u"vOldVers")
            .Help(u"Replaces the older versions by a one-dimensional array of texts from index 1."),
        disp::field(u"EnabledIServices", 10, &C::m_enabledIServices),
        disp::field(u"TARGETDIR", 11, &C::m_targetDir));
    return table;
}

const CRecordLayout<CMediaInfo>& CMediaInfo::Layout() {
    using L = CRecordLayout<CMediaInfo>;
    using R = MediaInfoRecord;
    // Count and table reference form one Custom field, so the layout's overlap and size checks
    // cover both.
    constexpr DWORD oldVersionsWidth = R::OldVerCount.width + R::OldVersions.width;
    // The write order must name each field exactly once, or the constructor throws; OldVerCount
    // stands for the whole pair. Before ver95, TARGETDIR is neither written nor read.
    static const L layout(
        R::Size,
        {L::Int(R::MediaFormat, &CMediaInfo::m_mediaFormat), L::Int(R::LogFileMode, &CMediaInfo::m_logFileMode),
         L::Text(R::Version, &CMediaInfo::m_version), L::Text(R::DisplayVersion, &CMediaInfo::m_displayVersion),
         L::Text(R::ProductName, &CMediaInfo::m_productName), L::Text(R::CompanyName, &CMediaInfo::m_companyName),
         L::Text(R::AppExe, &CMediaInfo::m_appExe),
         L::Custom(R::OldVerCount.at, oldVersionsWidth, &CMediaInfo::WriteOldVersions, &CMediaInfo::ReadOldVersions),
         L::Int(R::EnabledIServices, &CMediaInfo::m_enabledIServices), L::Since(ver95, L::Text(R::TARGETDIR, &CMediaInfo::m_targetDir))},
        L::Order(R::MediaFormat, R::LogFileMode, R::EnabledIServices, R::Version, R::DisplayVersion, R::ProductName,
                 R::CompanyName, R::AppExe, R::TARGETDIR, R::OldVerCount));
    return layout;
}
