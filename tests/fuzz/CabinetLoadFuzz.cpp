// libFuzzer harness: any bytes as a cabinet header file, loaded into a whole
// cabinet object, without a password and with the seeds' one. A load either
// fails with an error record or gives a tree whose every file item can be
// made, named, found and reported, and whose objects answer, or refuse with
// an error, once the cabinet is released before them.
#include "ErrorRecord.h"
#include "FuzzFolder.h"
#include "SeedFolder.h"
#include "model/CABFile.h"

#include "platform/ComCall.h"

#include <vector>

namespace {

void WalkGroups(CCABFile& cabinet) {
    for (auto& [name, group] : cabinet.GetFileGroups().GetItems()) {
        group->GetReportText();
        CFileItems& files = group->GetFiles();
        for (size_t position = 0; position < files.GetFiles().size(); ++position) {
            const CRef<CFileItem> item = files.ItemOf(files.GetFiles().at(position));
            item->GetRelativeName();
            item->GetKey();
        }
        CFileGroup::MatchMask(name.c_str(), "*.?*");
    }
}

// Every property of the cabinet and of its single children, read as a script does.
void ReadMembers(CCABFile& cabinet) {
    IDispatch* dispatch = cabinet.GetIDispatch(FALSE);
    for (DISPID member : {1, 2, 3, 4, 6, 9, 10, 11, 17, 18, 19, 20, 21, 22, 23})
        ComGet(dispatch, member);
    for (int16_t index = 0; index <= 4; ++index)
        ComGet(dispatch, 16, index);
    const _variant_t report = ComGet(dispatch, 12);
    ComGet(report.pdispVal, 0);
    ComGet(report.pdispVal, 1);
    for (size_t i = 0; i < cabinet.GetPathCount(); ++i)
        cabinet.GetPathByIndex(static_cast<WORD>(i));
}

// The children a client may still hold when it lets the cabinet go.
std::vector<_variant_t> HeldChildren(CCABFile& cabinet) {
    std::vector<_variant_t> held;
    for (DISPID member : {2, 6, 9, 10, 21, 23})
        held.push_back(ComGet(cabinet.GetIDispatch(FALSE), member));
    for (auto& [name, group] : cabinet.GetFileGroups().GetItems())
        held.emplace_back(group->GetIDispatch(FALSE), true);
    return held;
}

void LoadAndWalk(const CString& header, LPCSTR password) {
    const CRef<CCmdTarget> engine = CRef<CCmdTarget>::Adopt(new CCmdTarget());
    const CRef<CError> error = CRef<CError>::Adopt(new CError("CAB Engine"));
    CRef<CCABFile> cabinet = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));
    std::vector<_variant_t> held;
    try {
        cabinet->Load(header, password);
        WalkGroups(*cabinet);
        ReadMembers(*cabinet);
        held = HeldChildren(*cabinet);
    } catch (const _Error&) {
        return;  // refused: what the checks are for
    } catch (const _com_error&) {
        return;  // a member refused a damaged value
    }
    cabinet = nullptr;
    for (const _variant_t& child : held) {
        for (DISPID member : {0, 1001, 1002, 1003, 1006}) {
            try {
                ComGet(child.pdispVal, member);
            } catch (const _com_error&) {
                // Refused without its cabinet: fine, as long as nothing is reached.
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder("cabinet-load-fuzz");
    const CString header = folder.Write("media1.hdr", data, size);
    LoadAndWalk(header, "");
    LoadAndWalk(header, kSeedPassword);
    return 0;
}
