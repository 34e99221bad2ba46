// Writes the seed corpus of the icon and transfer readers' fuzzing: program
// files with icon groups, icon files, file-drop blocks and object-list streams.
#include "SeedFolder.h"

#include "support/IconImages.h"

#include "platform/ShellDrop.h"

#include <cstring>

namespace {

Bytes BlockBytes(HGLOBAL block) {
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    Bytes copy(bytes, bytes + GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return copy;
}

// An object list of two items of the tests' class, as the transfer writes it.
Bytes ObjectStream() {
    Bytes bytes;
    for (uint32_t field : {0xFFFFFFFFu, 3u, 2u}) Append32(bytes, field);
    const std::string name = "CTransferItem";
    Append16(bytes, 0xFFFF);
    Append16(bytes, 1);
    Append16(bytes, static_cast<uint32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(3);
    bytes.insert(bytes.end(), {'o', 'n', 'e'});
    Append32(bytes, 1);
    Append16(bytes, 0x8001);  // the class again, by its index
    bytes.push_back(0);
    Append32(bytes, 2);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty()) return 2;
    const std::filesystem::path program = folder / "program";
    WriteSeed(program, BareProgram());
    if (!PutIconGroup(program.string(), 101, {{16, RGB(255, 0, 0)}, {32, RGB(0, 0, 255)}}, 1) ||
        !PutIconGroup(program.string(), 7, {{16, RGB(0, 128, 0)}}, 3) ||
        !PutResource(program.string(), RT_GROUP_ICON, "NAMED", GroupDirectory({{16, RGB(0, 0, 0)}}, {3})))
        return 1;
    WriteSeed(folder / "icons", IconFile({{16, RGB(255, 0, 0)}, {24, RGB(0, 255, 0)}, {32, RGB(0, 0, 255)}}));
    WriteSeed(folder / "drop", BlockBytes(CreateFileDropBlock({"C:\\a.txt", "D:\\b c.cab"}, 3, 4, GMEM_MOVEABLE)));
    WriteSeed(folder / "objects", ObjectStream());
    return 0;
}
