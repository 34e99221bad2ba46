// A fixture with the smallest cabinet a listing shows something of:
// disk/media1.hdr with the group Program under the data component, holding
// a.txt, and an empty folder scratch for what vncab prints.
#pragma once

#include "VNCabProcess.h"

#include "Tessaro/module/SaveClient.h"

class ProgramCabinetTest : public save_client::SaveTest {
protected:
    // The listing of that cabinet, as -l writes it.
    static constexpr char kListing[] =
        "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[Program]\r\nFile1=\"a.txt\"\r\n\r\n";

    void SetUp() override {
        using namespace save_client;
        SaveTest::SetUp();
        IDispatchPtr cabinet = NewCabinet();
        const IDispatchPtr data = AddComponent(cabinet, "<Data>", {});
        const IDispatchPtr program = Dispatch(ComMethod(Dispatch(ComGet(data, compSubComponents)), collAdd, "Program"));
        Group(cabinet, "Program");
        ComMethod(Dispatch(ComGet(program, compFileGroups)), collAdd, "Program");
        AddFiles(cabinet, {{"Program", {{"a.txt", "alpha"}}}});
        const IDispatchPtr layout = NewLayout("disk");
        SaveAs(cabinet, "work\\media", layout);
        ComMethod(layout, kLayoutSave);
        std::filesystem::create_directories(m_root / "scratch");
    }

private:
    static constexpr DISPID kLayoutSave = 4;
};
