// A framework object that travels in object lists: a name and a number.
// Defines its run-time class, so one source file of a program includes it.
#pragma once

#include "platform/Archive.h"
#include "platform/Object.h"

class CTransferItem : public CObject {
    DECLARE_SERIAL(CTransferItem)
public:
    CTransferItem() = default;
    CTransferItem(const char* name, DWORD value) : m_name(name), m_value(value) {}
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring())
            archive << m_name << m_value;
        else
            archive >> m_name >> m_value;
    }
    CString m_name;
    DWORD m_value = 0;
};

IMPLEMENT_SERIAL(CTransferItem, CObject, 1)
