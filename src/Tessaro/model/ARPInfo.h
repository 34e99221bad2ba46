// The product's entry in the system's Add/Remove Programs list (automation
// class ARPInfo): eight texts and five flags, one per cabinet.
#pragma once

#include "CABFileItem.h"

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
