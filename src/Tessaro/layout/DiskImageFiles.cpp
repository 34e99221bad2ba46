/*
 * Keeps the list of a disk's file names and hands them to automation clients by position.
 * CDiskImage fills and empties it as files are placed, removed or restored; the files themselves
 * are not touched here.
 */
#include "DiskImageFiles.h"

CDiskImageFiles::CDiskImageFiles(CLayoutManagerObject& disk) : CLayoutManagerObject(disk) {}

// An unlisted name is ignored.
void CDiskImageFiles::Remove(LPCSTR name) {
    if (auto found = m_names.find(name); found != m_names.end())
        m_names.erase(found);
}

const disp::DispTable& CDiskImageFiles::Dispatch() {
    // Item and _Item share one getter; id 0 is COM's default member.
    static const auto table = disp::table<CDiskImageFiles>(
        CLayoutManagerObject::Dispatch(),
        disp::Interface(IID_IDiskImageFiles, u"IDiskImageFiles")
            .Help(u"The names of a disk's files, relative to its folder, in the order they came."),
        disp::get(u"Count", 1, &CDiskImageFiles::GetCount),
        disp::get(u"Item", 2, &CDiskImageFiles::GetItem).Args(u"Index"),
        disp::get(u"_Item", 0, &CDiskImageFiles::GetItem).Args(u"Index"));
    return table;
}

int32_t CDiskImageFiles::GetCount() { return static_cast<int32_t>(m_names.size()); }

CString CDiskImageFiles::GetItem(int32_t index) {
    if (index < 1 || static_cast<size_t>(index) > m_names.size()) {
        CString wrong;
        // An empty list gets its own text, as a range of 1 to 0 would make no sense.
        if (m_names.empty())
            wrong.Format("the index %d names no file of the disk, which lists none", index);
        else
            wrong.Format("the index %d is not one of 1 to %zu", index, m_names.size());
        throw _Error::InvalidArgument("", "Item", wrong);
    }
    // Index 1 reads position 0; the check above keeps 0 from wrapping.
    return m_names.at(static_cast<size_t>(index) - 1).second;
}
