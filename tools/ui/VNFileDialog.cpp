#include "tools/ui/VNFileDialog.h"

#include "platform/MemoryException.h"
#include "platform/Text.h"
#include "platform/ui/Prompts.h"

#include <cstring>
#include <new>

namespace {

bool IsResourceId(LPCTSTR text)
{
    return reinterpret_cast<uintptr_t>(text) < 0x10000;
}

}  // namespace

CVNFileDialog::CVNFileDialog(BOOL open, LPCTSTR filter, DWORD filterOptions, LPCTSTR fileName, DWORD flags,
                             LPCTSTR defaultExtension, CWnd* parent)
    : CFileDialog(open, defaultExtension, fileName, flags, nullptr, parent), m_dwFilterOptions(filterOptions)
{
    BuildFilter(filter);
    if (flags & OFN_ALLOWMULTISELECT)
        MakeMultipleSelectionBuffer(fileName);
}

CVNFileDialog::~CVNFileDialog()
{
    delete[] m_pszFileNameBuffer;
}

void CVNFileDialog::BuildFilter(LPCTSTR filter)
{
    if (filter != nullptr && IsResourceId(filter))
        LoadResourceString(static_cast<UINT>(reinterpret_cast<uintptr_t>(filter)), m_strVNFilter);
    else if (filter != nullptr)
        m_strVNFilter = filter;
    // The list of pairs ends with an empty text: a filter without its closing
    // bars would be read past its end.
    while (!m_strVNFilter.IsEmpty() && m_strVNFilter.Right(2) != "||")
        m_strVNFilter += '|';
    if ((m_dwFilterOptions & VNFD_ALLFILES) || filter == nullptr) {
        if (!m_strVNFilter.IsEmpty())
            m_strVNFilter = m_strVNFilter.Left(m_strVNFilter.GetLength() - 1);
        m_strVNFilter += AfxFrameworkString(AFX_IDS_ALLFILTER);
        m_strVNFilter += "|*.*||";
    }
    // '|' is never part of a longer character in UTF-8.
    for (int i = 0; i < m_strVNFilter.GetLength(); ++i) {
        if (m_strVNFilter[i] == '|')
            m_strVNFilter.SetAt(i, '\0');
    }
    m_ofn.lpstrFilter = m_strVNFilter;
}

void CVNFileDialog::MakeMultipleSelectionBuffer(LPCTSTR fileName)
{
    m_pszFileNameBuffer = new (std::nothrow) char[MULTISELECT_BUFFER_SIZE]();
    if (m_pszFileNameBuffer == nullptr)
        AfxThrowMemoryException();
    if (fileName != nullptr)
        _mbsnbcpy(reinterpret_cast<unsigned char*>(m_pszFileNameBuffer),
                  reinterpret_cast<const unsigned char*>(fileName), MULTISELECT_BUFFER_SIZE - 1);
    m_ofn.lpstrFile = m_pszFileNameBuffer;
    m_ofn.nMaxFile = MULTISELECT_BUFFER_SIZE;
}
