#include "FileItem.h"

#include "CABFile.h"
#include "EngineStrings.h"
#include "ErrorRecord.h"
#include "FileGroup.h"
#include "FileItems.h"
#include "ReportStrings.h"
#include "storage/FileRead.h"
#include "storage/FileWrite.h"

#include "platform/Files.h"
#include "platform/Ole.h"
#include "platform/Time.h"
#include "tools/Path.h"
#include "tools/System.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The live items by Identification. A number is handed out once per item and
// never reused while the counter has not come round, so a stale or made-up
// number finds nothing rather than some other object.
class LiveItems {
public:
    DWORD Enter(CFileItem* item) {
        do {
            ++m_last;
        } while (m_last == 0 || m_items.contains(m_last));
        m_items.emplace(m_last, item);
        return m_last;
    }
    void Leave(DWORD identification) { m_items.erase(identification); }
    CFileItem* Find(DWORD identification) const {
        auto found = m_items.find(identification);
        return found != m_items.end() ? found->second : nullptr;
    }

private:
    std::unordered_map<DWORD, CFileItem*> m_items;
    DWORD m_last = 0;
};

LiveItems& Live() {
    static LiveItems items;
    return items;
}

CString Quoted(const CString& text) { return "\"" + text + "\""; }

CString Lower(CString text) {
    text.MakeLower();
    return text;
}

// The run-time library's "%x" or "%X" of the DOS fields, taken as they stand
// (no time zone); empty for fields that are no date.
CString FormatDosTime(WORD dosDate, WORD dosTime, LPCSTR format) {
    FILETIME time;
    if (!DosDateTimeToFileTime(dosDate, dosTime, &time))
        return CString();
    constexpr ULONGLONG kTicksPerSecond = 10000000;
    constexpr LONGLONG kUnixEpoch = 11644473600;
    const ULONGLONG ticks = (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    return CTime(static_cast<time_t>(static_cast<LONGLONG>(ticks / kTicksPerSecond) - kUnixEpoch)).FormatGmt(format);
}

// Both parts of a path at its last backslash; no backslash: an empty folder.
std::pair<CString, CString> SplitAtLastBackslash(const CString& path) {
    const int last = path.ReverseFind('\\');
    if (last < 0)
        return {CString(), path};
    return {path.Left(last), path.Mid(last + 1)};
}

}  // namespace

void ReadSourceVersion(LPCSTR path, ULONGLONG size, const BYTE* firstBytes, DWORD& ms, DWORD& ls) {
    // A program's DOS header alone takes 64 bytes and begins with "MZ".
    constexpr ULONGLONG kSmallestProgram = 64;
    ms = 0;
    ls = 0;
    if (size >= kSmallestProgram && (firstBytes == nullptr || (firstBytes[0] == 'M' && firstBytes[1] == 'Z')))
        CSystem::ReadFileVersion(path, &ms, &ls);
}

CFileItem::CFileItem(CFileItems& creator) : CCABFileObject(creator) {}

CFileItem::~CFileItem() {
    if (m_identification != 0)
        Live().Leave(m_identification);
}

CFileItem* CFileItem::FromIdentification(DWORD identification) { return Live().Find(identification); }

// Only an item whose number a client asked for is found by it: the many a
// listing makes and lets go never enter the live items.
int32_t CFileItem::GetIdentification() {
    if (m_identification == 0)
        m_identification = Live().Enter(this);
    return static_cast<int32_t>(m_identification);
}

// The entry the item was made for no longer names it.
void CFileItem::OnFinalRelease() {
    if (auto* collection = dynamic_cast<CFileItems*>(GetParent()))
        collection->Forget(*this);
    CCABFileObject::OnFinalRelease();
}

const disp::DispTable& CFileItem::Dispatch() {
    static const auto table = disp::table<CFileItem>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IFileItem, u"IFileItem").Help(u"One data file of a file group."),
        disp::get(u"Name", 0, &CFileItem::GetRelativeName).Help(u"The folder, a backslash and the file name."),
        disp::get(u"Directory", 1, &CFileItem::GetDirectory), disp::get(u"FileName", 2, &CFileItem::GetFileName),
        disp::get(u"Version", 3, &CFileItem::GetVersion).Help(u"The file's version as a.b.c.d; empty without one."),
        disp::getput(u"Attributes", 4, &CFileItem::GetAttributes, &CFileItem::SetAttributes).As(u"FileAttributes"),
        disp::get(u"Size", 5, &CFileItem::GetSize).Help(u"The low 32 bits of the file's size."),
        disp::get(u"SizeInLib", 6, &CFileItem::GetSizeInLib).Help(u"The low 32 bits of the file's stored size."),
        disp::getput(u"DateTime", 7, &CFileItem::GetDateTime, &CFileItem::SetDateTime),
        disp::get(u"MD5", 8, &CFileItem::GetMD5).Help(u"The MD5 digest of the file's bytes in GUID form."),
        disp::method(u"ExtractTo", 9, &CFileItem::ExtractTo)
            .Args(u"DestinationFile")
            .Help(u"Writes the file's bytes to a file of this machine."),
        disp::get(u"LangID", 10, &CFileItem::GetLangID),
        disp::get(u"SizeHigh", 11, &CFileItem::GetSizeHigh).Help(u"The high 32 bits of the file's size."),
        disp::get(u"SizeInLibHigh", 12, &CFileItem::GetSizeInLibHigh)
            .Help(u"The high 32 bits of the file's stored size."),
        disp::get(u"Identification", 13, &CFileItem::GetIdentification)
            .Help(u"A number that identifies this item object while it exists."),
        disp::get(u"ShortDateFormat", 14, &CFileItem::GetShortDateFormat),
        disp::get(u"LongDateFormat", 15, &CFileItem::GetLongDateFormat),
        disp::get(u"Data", 16, &CFileItem::GetData));
    return table;
}

void CFileItem::Load(const CRecordView& descriptor) {
    if (descriptor.IsNone())
        return;
    const BYTE* bytes = descriptor.Bytes(0, FileDescriptor::Size);
    std::copy(bytes, bytes + FileDescriptor::Size, m_descriptor.begin());
    if (HasData()) {
        LPCSTR name = descriptor.String(FileDescriptor::Name);
        m_fileName = name ? name : "";
    }
}

void CFileItem::LoadAt(LONG index) {
    const CRecordView descriptor = GetCABFileOrFail().GetReader().GetFileDescriptor(index);
    if (descriptor.IsNone())
        return;
    m_index = index;
    Load(descriptor);
}

void CFileItem::LoadAdded(const AddedFile& added) {
    m_index = -1;
    m_descriptor = added.descriptor;
    m_fileName = added.fileName;
    m_sourcePath = added.sourcePath;
    m_versionUnread = added.versionUnread;
}

AddedFile AddedFile::Describe(CCABFile& cabinet, const CString& file, const CString& sourceFile, LONG data,
                              const WIN32_FILE_ATTRIBUTE_DATA& facts) {
    AddedFile added;
    BYTE* bytes = added.descriptor.data();
    const auto [folder, fileName] = SplitAtLastBackslash(file);
    added.fileName = fileName;
    Store(bytes, FileDescriptor::PathIndex, cabinet.GetPathIndex(folder));
    if (sourceFile.IsEmpty()) {
        Store(bytes, FileDescriptor::Flags, FileDescriptor::NoData);
        return added;
    }
    if (cabinet.IsQuickBuild())
        Store(bytes, FileDescriptor::DiskNumber, cabinet.GetSrcPathIndex(CVNPath(sourceFile).GetPath()));
    added.sourcePath = sourceFile;
    Store(bytes, FileDescriptor::ExpandedSize, (ULONGLONG{facts.nFileSizeHigh} << 32) | facts.nFileSizeLow);
    Store(bytes, FileDescriptor::Attributes, facts.dwFileAttributes);
    added.versionUnread = true;
    FILETIME local;
    WORD dosDate = 0, dosTime = 0;
    if (FileTimeToLocalFileTime(&facts.ftLastWriteTime, &local) && FileTimeToDosDateTime(&local, &dosDate, &dosTime)) {
        Store(bytes, FileDescriptor::DosDate, dosDate);
        Store(bytes, FileDescriptor::DosTime, dosTime);
    }
    Store(bytes, FileDescriptor::StartVolume, static_cast<DWORD>(data));
    return added;
}

void AddedFile::SetVersion(DWORD ms, DWORD ls) {
    Store(descriptor.data(), FileDescriptor::VersionMS, ms);
    Store(descriptor.data(), FileDescriptor::VersionLS, ls);
    versionUnread = false;
}

void CFileItem::SetVersion(DWORD ms, DWORD ls) {
    Set(FileDescriptor::VersionMS, ms);
    Set(FileDescriptor::VersionLS, ls);
    m_versionUnread = false;
}

CString CFileItem::GetDirectory() { return GetCABFileOrFail().GetPathByIndex(Get(FileDescriptor::PathIndex)); }

CString CFileItem::GetRelativeName() {
    CString name = GetDirectory();
    if (!name.IsEmpty() || !HasData())
        name += '\\';
    return name + m_fileName;
}

CString CFileItem::GetKey() {
    CPath key(GetDirectory());
    key ^= m_fileName;
    return key;
}

CFileGroup* CFileItem::GetFileGroup() const {
    auto* collection = dynamic_cast<CFileItems*>(GetParent());
    return collection ? collection->GetFileGroup() : nullptr;
}

// A file added since the last save is read for its version only now.
CString CFileItem::GetVersion() {
    if (m_versionUnread) {
        DWORD ms = 0, ls = 0;
        ReadSourceVersion(m_sourcePath, GetExpandedSize(), nullptr, ms, ls);
        SetVersion(ms, ls);
    }
    const DWORD ms = Get(FileDescriptor::VersionMS), ls = Get(FileDescriptor::VersionLS);
    if (ms == 0 && ls == 0)
        return CString();
    CString text;
    text.Format("%d.%d.%d.%d", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
    return text;
}

disp::Date CFileItem::GetDateTime() const {
    double date = 0;
    DosDateTimeToVariantTime(Get(FileDescriptor::DosDate), Get(FileDescriptor::DosTime), &date);
    return date;
}

void CFileItem::SetAttributes(int32_t attributes) {
    Set(FileDescriptor::Attributes, static_cast<DWORD>(attributes));
    KeepChanges();
}

// A date the DOS fields cannot hold leaves them as they were.
void CFileItem::SetDateTime(disp::Date date) {
    USHORT dosDate = 0, dosTime = 0;
    if (!VariantTimeToDosDateTime(date, &dosDate, &dosTime))
        return;
    Set(FileDescriptor::DosDate, WORD{dosDate});
    Set(FileDescriptor::DosTime, WORD{dosTime});
    KeepChanges();
}

void CFileItem::KeepChanges() {
    if (auto* collection = dynamic_cast<CFileItems*>(GetParent()))
        collection->Keep(*this);
}

CString CFileItem::FormatDate(LPCSTR picture) const {
    FILETIME time;
    SYSTEMTIME parts;
    if (!DosDateTimeToFileTime(Get(FileDescriptor::DosDate), Get(FileDescriptor::DosTime), &time) ||
        !FileTimeToSystemTime(&time, &parts))
        return CString();
    char text[MAX_PATH];
    if (GetDateFormat(LOCALE_USER_DEFAULT, 0, &parts, picture, text, sizeof text) == 0)
        return CString();
    return text;
}

// The digest in the text form of a GUID; cabinets before ver52 store none.
CString CFileItem::GetMD5() {
    if (GetCABFileOrFail().GetVersion() < ver52)
        return CString();
    const BYTE* digest = m_descriptor.data() + FileDescriptor::Digest.at;
    CString text;
    text.Format("%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", LoadLE<DWORD>(digest), LoadLE<WORD>(digest + 4),
                LoadLE<WORD>(digest + 6), digest[8], digest[9], digest[10], digest[11], digest[12], digest[13],
                digest[14], digest[15]);
    return text;
}

// The file is read before anything is made at its destination, so that a
// file that cannot be read (a duplicate unlike its data) leaves no trace.
void CFileItem::ExtractTo(const disp::Path& destination) {
    if (!HasData())
        return;
    if (CFileGroup* group = GetFileGroup())
        group->CheckAccess();
    CCABFile& cabinet = GetCABFileOrFail();
    CFileRead source;
    CRead* read = &source;
    ULONGLONG bytes = 0;
    if (m_index == -1) {
        source.Open(m_sourcePath, 0);
        bytes = source.m_size;
    } else {
        read = &cabinet.GetReader();
        bytes = cabinet.GetReader().OpenFile(m_index);
    }
    CFileWrite target;
    target.Create(destination, StoredDirectoryOf(destination), cabinet.GetDestinationFolders());
    cabinet.m_bytesToTransfer = bytes;
    cabinet.m_bytesTransferred = 0;
    cabinet.TransferData(*read, bytes, target);
    target.Close(Get(FileDescriptor::DosDate), Get(FileDescriptor::DosTime));
}

// A destination that ends in the file's name (without regard to case) ends
// in the folders of its stored name as far as it repeats them: they are made
// and entered below the rest, never through a link. A destination of another
// name is the client's own, all of it.
CString CFileItem::StoredDirectoryOf(const CString& destination) {
    if (SplitAtLastSeparator(destination).second.CompareNoCase(m_fileName) != 0)
        return CString();
    CString stored = GetDirectory();
    stored.Replace('/', '\\');
    return stored;
}

CString CFileItem::GetAttributeLetters() const {
    static const std::pair<DWORD, char> letters[] = {
        {attrReadonly, 'R'}, {attrArchive, 'A'}, {attrHidden, 'H'}, {attrSystem, 'S'}, {attrCompressed, 'C'}};
    const DWORD attributes = Get(FileDescriptor::Attributes);
    CString text;
    for (const auto& [bit, letter] : letters) {
        if (attributes & bit)
            text += letter;
    }
    return text;
}

CString CFileItem::GetReportText() {
    if (!HasData())
        return CString();
    const CString version = Quoted(GetVersion());
    const WORD dosDate = Get(FileDescriptor::DosDate), dosTime = Get(FileDescriptor::DosTime);
    CString line;
    line.Format(EngineString(IDS_REPORT_FILE), static_cast<LPCSTR>(Quoted(Lower(GetRelativeName()))),
                static_cast<LPCSTR>(FormatDosTime(dosDate, dosTime, "%x")),
                static_cast<LPCSTR>(FormatDosTime(dosDate, dosTime, "%X")),
                static_cast<LONGLONG>(Get(FileDescriptor::ExpandedSize)), static_cast<LPCSTR>(version),
                static_cast<LPCSTR>(Quoted(GetAttributeLetters())), static_cast<LPCSTR>(Quoted(GetMD5())),
                static_cast<LPCSTR>(Quoted(Lower(m_sourcePath))));
    return line;
}
