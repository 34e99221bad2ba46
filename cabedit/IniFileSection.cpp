#include "IniFileSection.h"

#include "platform/Archive.h"

IMPLEMENT_SERIAL(CIniFileSection, CObject, VERSIONABLE_SCHEMA | 1)

void CIniFileSection::Serialize(CArchive& archive) {
    SerializeTable(archive, m_entries, [](CArchive& ar, CString& value) {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    });
}
