#include "DemoPropertyList.h"

#include "tools/ui/FileLinkColumns.h"

#include <array>

namespace {

struct PropertySet {
    const char* guid;
    const char* name;
};

struct Property {
    const char* guid;
    const char* name;
    CFileLinkColumns::Kind fact;
    const PropertySet* set;
};

constexpr PropertySet fileSet{"{6C1D2A40-5B7E-4F0A-9E31-0D4A1C7B2E01}", "File"};
constexpr PropertySet linkSet{"{6C1D2A40-5B7E-4F0A-9E31-0D4A1C7B2E02}", "Link"};

constexpr std::array<Property, 6> properties{{
    {"{6C1D2A40-5B7E-4F0A-9E31-0D4A1C7B2E11}", "Name", CFileLinkColumns::Name, &fileSet},
    {"{6C1D2A40-5B7E-4F0A-9E31-0D4A1C7B2E12}", "Type", CFileLinkColumns::Type, &fileSet},
    {"{6C1D2A40-5B7E-4F0A-9E31-0D4A1C7B2E13}", "Size", CFileLinkColumns::Size, &fileSet},
    {"{6C1D2A40-5B7E-4F0A-9E31-0D4A1C7B2E14}", "Modified", CFileLinkColumns::Modified, &fileSet},
    {"{6C1D2A40-5B7E-4F0A-9E31-0D4A1C7B2E15}", "Attributes", CFileLinkColumns::Attributes, &fileSet},
    {"{6C1D2A40-5B7E-4F0A-9E31-0D4A1C7B2E21}", "Folder", CFileLinkColumns::LinkTo, &linkSet},
}};

const Property* FindProperty(const CString& guid)
{
    for (const Property& property : properties)
        if (guid == property.guid)
            return &property;
    return nullptr;
}

}  // namespace

void CDemoPropertyList::ShowFile(const CString& path)
{
    DeleteAllItems();
    if (path.IsEmpty())
        return;
    const PropertySet* set = nullptr;
    for (const Property& property : properties) {
        if (property.set != set) {
            set = property.set;
            InsertVNListCtrlPropertiesItem(CString(), set->guid, true);
        }
        InsertVNListCtrlPropertiesItem(path, property.guid, false);
    }
}

CString CDemoPropertyList::GetPropertySetStringNameFromPropertySetGUID(CStringEx guid)
{
    for (const PropertySet* set : {&fileSet, &linkSet})
        if (guid == set->guid)
            return set->name;
    return CString();
}

CString CDemoPropertyList::GetPropertyStringNameFromPropertyGUID(CStringEx guid)
{
    const Property* property = FindProperty(guid);
    return property != nullptr ? CString(property->name) : CString();
}

CString CDemoPropertyList::GetPropertyStringValueFromPropertyGUID(CStringEx text, CStringEx guid)
{
    const Property* property = FindProperty(guid);
    return property != nullptr ? CFileLinkColumns::CellText(property->fact, CPathEx(text)) : CString();
}
