#include "FileCabinet.h"

#include "support/CabinetWriting.h"

namespace {

using namespace cabinet_writing;

class FileExtractTest : public FileModelTest {};

// Stored files come back to the byte through the item, compressed,
// scrambled or both, also over an existing file.
TEST_F(FileExtractTest, StoredFilesExtractWhole) {
    Spec spec;
    spec.groups = {{"Packed", FileGroupRecord::Compressed, ""},
                   {"Both", FileGroupRecord::Compressed | FileGroupRecord::Encrypted, ""}};
    spec.paths = {"", "bin"};
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i * 7919 % 1000);
    const Bytes content(text.begin(), text.end());
    spec.files = {{"Packed", "a.txt", content, 1}, {"Both", "b.bin", Bytes(content.rbegin(), content.rend())}};
    Save save(spec, Native("cabinet"));
    save.Run();
    cabinet->Load(save.CabinetPath().c_str(), "");
    Write("out/a.txt", "old");
    ComMethod(Keep(ComGet(Files(Group(*cabinet, "Packed")), 5, "bin\\a.txt")), 9, Home("out/a.txt").c_str());
    EXPECT_EQ(Read("out/a.txt"), text);
    ComMethod(Keep(ComGet(Files(Group(*cabinet, "Both")), 5, "b.bin")), 9, Home("out/new/b.bin").c_str());
    EXPECT_EQ(Read("out/new/b.bin"), std::string(text.rbegin(), text.rend()));
}

}  // namespace
