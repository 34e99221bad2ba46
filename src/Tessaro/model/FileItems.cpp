#include "FileItems.h"

#include "CABFile.h"
#include "CABFileCollection.h"
#include "ErrorRecord.h"
#include "FileGroup.h"
#include "ReportStrings.h"

#include "platform/ComCall.h"
#include "platform/EnumSnapshot.h"
#include "tools/StoredNames.h"

#include <string>
#include <utility>

namespace {

// The enumerator's snapshot holds the keys; an entry's item is made when Next
// reaches it. An entry removed since the snapshot comes out empty.
struct FileItemsEnumItems {
    using Interface = IEnumVARIANT;
    static constexpr const IID& iid = IID_IEnumVARIANT;
    struct Item {
        CRef<CFileItems> owner;
        std::string key;
    };
    using Out = VARIANT;

    static HRESULT Copy(const Item& item, Out& out) {
        VariantInit(&out);
        auto& files = item.owner->GetFiles();
        auto found = files.find(item.key.c_str());
        if (found == files.end())
            return S_OK;
        try {
            out.pdispVal = item.owner->ItemOf(*found).Detach()->GetIDispatch(FALSE);
            out.vt = VT_DISPATCH;
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
    static void Clear(Out& out) { VariantClear(&out); }
};

[[noreturn]] void ThrowNotAFileItem() {
    throw _Error::InvalidArgument("", "Clone", "the object is not a file item of a cabinet");
}

// The live item behind a client's IFileItem, asked for its Identification; a
// number that names no live item, or another one, is refused.
CFileItem& FileItemOf(IDispatch* object) {
    IDispatch* asked = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(IID_IFileItem, reinterpret_cast<void**>(&asked))) ||
        asked == nullptr)
        ThrowNotAFileItem();
    const CRef<IDispatch> fileItem = CRef<IDispatch>::Adopt(asked);
    _variant_t identification;
    try {
        identification = ComGet(fileItem.Get(), 13);
    } catch (const _com_error&) {
        ThrowNotAFileItem();
    }
    CFileItem* item = identification.vt == VT_I4 ? CFileItem::FromIdentification(static_cast<DWORD>(identification.lVal))
                                                 : nullptr;
    if (item == nullptr || item->GetIDispatch(FALSE) != fileItem.Get())
        ThrowNotAFileItem();
    return *item;
}

}  // namespace

const disp::DispTable& CFileItems::Dispatch() {
    static const auto table = disp::table<CFileItems>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IFileItems, u"IFileItems")
            .Help(u"The files of a file group by their names relative to its folder, or the files FindFiles found."),
        disp::get(u"Count", 1, &CFileItems::GetCount),
        disp::method(u"Add", 2, &CFileItems::Add)
            .Args(u"File", u"SourceFile")
            .As(u"IFileItem")
            .Help(u"Adds or replaces a file; its bytes are read from the source file when the cabinet is saved."),
        disp::method(u"Remove", 3, &CFileItems::Remove).Args(u"File"),
        disp::method(u"Clone", 4, &CFileItems::Clone)
            .Args(disp::Arg(u"Item", u"IFileItem"))
            .Help(u"Lists a file item of this cabinet here as well."),
        disp::get(u"Item", 5, &CFileItems::GetItem).Args(u"Index").As(u"IFileItem"),
        disp::get(u"_Item", DISPID_VALUE, &CFileItems::GetItem).Args(u"Index").As(u"IFileItem"),
        disp::method(u"Add2", 6, &CFileItems::Add2)
            .Args(u"File", u"SourceFile", u"lData")
            .As(u"IFileItem")
            .Help(u"Add, with the data word the file's descriptor keeps."),
        disp::get(u"_NewEnum", DISPID_NEWENUM, &CFileItems::GetNewEnum));
    return table;
}

CFileGroup* CFileItems::GetFileGroup() const { return dynamic_cast<CFileGroup*>(GetParent()); }

const CString& CFileItems::Entry::SourcePath() const {
    static const CString none;
    if (const CFileItem* made = Item())
        return made->GetSourcePath();
    return added ? added->sourcePath : none;
}

CRef<CFileItem> CFileItems::ItemOf(File& file) {
    Entry& entry = file.second;
    if (CFileItem* made = entry.Item())
        return CRef<CFileItem>(made);
    auto item = CRef<CFileItem>::Adopt(new CFileItem(*this));
    if (entry.index == -1 && entry.added)
        item->LoadAdded(*entry.added);
    else
        item->LoadAt(entry.index);
    item->SetEntryKey(file.first);
    entry.shown = item.Get();
    return item;
}

void CFileItems::Enter(LPCSTR key, CFileItem& item) {
    Entry entry;
    entry.item = &item;
    m_files.emplace_spelling(key).first->second = std::move(entry);
}

CFileItems::File& CFileItems::EnterAdded(LPCSTR key, AddedFile added) {
    File& file = *m_files.try_emplace(key).first;
    // A client may still hold the item of the file replaced: it leaves the
    // collection, and is released after the entry has its new state.
    Entry replaced = std::exchange(file.second, Entry{});
    file.second.added = std::make_unique<AddedFile>(std::move(added));
    return file;
}

void CFileItems::Keep(CFileItem& item) {
    const auto found = m_files.find(item.GetEntryKey().c_str());
    if (found != m_files.end() && found->second.shown == &item)
        found->second.item = &item;
}

void CFileItems::Forget(CFileItem& item) {
    const auto found = m_files.find(item.GetEntryKey().c_str());
    if (found != m_files.end() && found->second.shown == &item)
        found->second.shown = nullptr;
}

IDispatch* CFileItems::GetItem(const VARIANT& index) {
    auto found = CCABFileCollection::FindEntryIn(m_files, index);
    if (found == m_files.end())
        CCABFileCollection::ThrowNotInCollection(index);
    return ItemOf(*found).Detach()->GetIDispatch(FALSE);
}

IUnknown* CFileItems::GetNewEnum() {
    std::vector<FileItemsEnumItems::Item> keys;
    keys.reserve(m_files.size());
    for (const auto& [key, entry] : m_files)
        keys.push_back({CRef<CFileItems>(this), key});
    IEnumVARIANT* enumerator = CEnumSnapshot<FileItemsEnumItems>::Create(std::move(keys));
    if (enumerator == nullptr)
        throw std::bad_alloc();
    return enumerator;
}

// Adding a name that is listed already replaces that file. The source is
// the file the save reads, at its path as it stands; one look at it gives
// all its facts.
IDispatch* CFileItems::AddFile(LPCSTR member, const CString& file, const CString& sourceFile, int32_t data) {
    // A file without a name could never be named again, with or without data.
    if (file.IsEmpty())
        throw _Error::InvalidArgument("Add", member, "the file name is empty");
    // The name is joined below a folder when the file is extracted or stored
    // as a plain file: it must stay inside, spelling each folder one way, and
    // one with data must name a file. A data-less entry may name a folder
    // ("docs\\").
    if (!(sourceFile.IsEmpty() ? StaysInside(file) : NamesAFileInside(file))) {
        CString wrong;
        wrong.Format("the file name '%s' is rooted, has a drive, an empty unit or one of dots only ('.', '..'), "
                     "or has no file part",
                     static_cast<LPCSTR>(file));
        throw _Error::InvalidArgument("Add", member, wrong);
    }
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (!sourceFile.IsEmpty() && !GetFileAttributesExA(sourceFile, GetFileExInfoStandard, &facts))
        throw _Error("", errFileDoesNotExist, sourceFile);
    AddedFile added = AddedFile::Describe(GetCABFileOrFail(), file, sourceFile, data, facts);
    return ItemOf(EnterAdded(file, std::move(added))).Detach()->GetIDispatch(FALSE);
}

void CFileItems::Remove(const CString& file) {
    auto found = m_files.find(file);
    if (found == m_files.end())
        CCABFileCollection::ThrowNotInCollection(_variant_t(static_cast<LPCSTR>(file)));
    CRef<CFileItem> released = std::move(found->second.item);
    m_files.erase(found);
}

// The same item is then listed both where it came from and here.
// The same item is then listed both where it came from and here.
void CFileItems::Clone(IDispatch* object) {
    CFileItem& item = FileItemOf(object);
    Entry entry;
    entry.index = item.GetDescriptorIndex();
    entry.item = &item;
    m_files[item.GetKey()] = std::move(entry);
}

UINT CFileItems::GetReportTitleID() { return IDS_REPORT_FILES_TITLE; }

// A stored file without an item is reported through one scratch item that
// loads the entry's descriptor; a file added since the last save through an
// item of its own for the line.
CString CFileItems::GetReportText() {
    CString text;
    CRef<CFileItem> scratch;
    for (File& file : m_files) {
        const Entry& entry = file.second;
        if (entry.Item() != nullptr || (entry.index == -1 && entry.added)) {
            text += ItemOf(file)->GetReportText();
            continue;
        }
        const CRecordView descriptor = GetCABFileOrFail().GetReader().GetFileDescriptor(entry.index);
        if (descriptor.IsNone())
            continue;
        if (!scratch)
            scratch = CRef<CFileItem>::Adopt(new CFileItem(*this));
        scratch->Load(descriptor);
        text += scratch->GetReportText();
    }
    return text;
}

// The items are let go once the entries are gone.
void CFileItems::OnFinalRelease() {
    {
        std::vector<CRef<CFileItem>> released;
        for (auto& [key, entry] : m_files)
            released.push_back(std::move(entry.item));
        m_files.clear();
    }
    CCABFileObject::OnFinalRelease();
}
