// The product's entry in the system's Add/Remove Programs list (automation
// class ARPInfo): eight texts and five flags, one per cabinet.
#pragma once

#include "CABFileItem.h"

inline constexpr CLSID CLSID_ARPInfo = {0x500F445A, 0x7FFF, 0x4534, {0xBA, 0x13, 0xB8, 0x70, 0x8C, 0xEF, 0xC3, 0x52}};
inline constexpr IID IID_IARPInfo = {0x3ECC12FD, 0x0E8C, 0x4DDB, {0x9B, 0x62, 0x08, 0x4B, 0x98, 0x98, 0xA2, 0x3C}};

class CARPInfo : public CCABFileItem<CARPInfo> {
public:
    explicit CARPInfo(CCABFile& cabinet) : CCABFileItem(cabinet) {}

    // Loads the record the descriptor head refers to, when the cabinet's
    // format stores one (from ver95 on); otherwise, or when the head refers to
    // none, the starting values stay.
    void LoadFromDescriptor(const CRecordView& descriptor);

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CARPInfo>& Layout();

protected:
    ~CARPInfo() override = default;

private:
    CString m_urlInfoAbout;
    CString m_contact;
    CString m_helpLink;
    CString m_helpTelephone;
    CString m_readme;
    CString m_urlUpdateInfo;
    CString m_comments;
    CString m_displayIcon;
    // As last loaded: the five flags own bits 0-4, the others are kept.
    WORD m_flags = 0;
    bool m_noModifyBtn = false;
    bool m_noRemoveBtn = false;
    bool m_combinedBtns = false;
    bool m_noRepairBtn = false;
    bool m_systemComponent = false;
};
