// A collection of shell folders (automation class CABShellFolders): the
// cabinet's root folders or a folder's sub-folders. The four predefined
// folders cannot be removed, and the table of a collection leaves them out:
// the cabinet stores them in a block of their own, as the roots of the
// stored tree.
#pragma once

#include "CABFileCollectionImpl.h"
#include "ShellFolder.h"

#include <array>

inline constexpr CLSID CLSID_CABShellFolders = {
    0x7E73F7F2, 0xEDC4, 0x411D, {0xB7, 0x7E, 0xE1, 0x5A, 0x84, 0x72, 0x81, 0x92}};
inline constexpr IID IID_ICABShellFolders = {
    0xDF86FF01, 0xCAC0, 0x4DD6, {0xAD, 0xE3, 0x65, 0x2A, 0xF3, 0xAB, 0xD4, 0x40}};

class CShellFolders : public CCABFileCollectionImpl<CShellFolder> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CShellFolders(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    // While the collection is torn down every folder may go.
    bool CanRemove(CShellFolder& folder) override { return m_tearingDown || !folder.IsPredefined(); }
    bool IsStored(CShellFolder& folder) override { return !folder.IsPredefined(); }

    // For the cabinet's root collection: Desktop and Start Menu here,
    // Programs under Start Menu, Startup under Programs.
    void MakePredefined();
    // Writes the block of the four predefined folders' records and each
    // one's tree; answers the block's offset. Refuses (errInvalidArgument,
    // naming it) a root folder that is not predefined: nothing could hold it.
    DWORD WritePredefined(CMediaDir& builder);
    // Loads the four predefined folders from the block at the reference in
    // owner (the descriptor's offset 638), once every record under it has
    // passed its checks. A folder whose block entry is 0 stays as it is.
    void LoadPredefined(const CRecordView& owner, RefField block);

protected:
    ~CShellFolders() override { m_tearingDown = true; }
    void OnFinalRelease() override;

private:
    using Predefined = std::array<CShellFolder*, ShellFolderBlock::Count>;

    // In the order of the block: Desktop, Start Menu, Programs, Startup.
    Predefined GetPredefined();
    void CheckRootsStorable() const;
    static void CheckStored(const CRecordView& block);

    bool m_tearingDown = false;
};
