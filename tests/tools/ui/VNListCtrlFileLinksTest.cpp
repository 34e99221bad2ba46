#include "tools/ui/VNListCtrlFileLinks.h"

#include "ControlTestSupport.h"

#include "platform/Clipboard.h"
#include "platform/ShellDrop.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class FileLinksList : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "links-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        setenv("VN_CLIPBOARD", (m_root / "clipboard").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VN_CLIPBOARD");
        ControlTest::TearDown();
        std::filesystem::remove_all(m_root);
    }
    void Make(DWORD columns)
    {
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 150), &m_parent, 1));
        m_list.SetupVNListCtrlFileLinks(columns);
    }
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (int item = 0; item < m_list.GetItemCount(); ++item)
            texts.emplace_back(static_cast<LPCSTR>(m_list.GetItemText(item, column)));
        return texts;
    }

    // A file of the size in the test's folder, by its home form.
    std::string MakeFile(const std::string& relative, size_t size = 0)
    {
        std::filesystem::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << std::string(size, 'x');
        return Home(relative);
    }
    std::string Home(const std::string& relative) const
    {
        std::string home = "C:" + (m_root / relative).string();
        std::replace(home.begin(), home.end(), '/', '\\');
        return home;
    }

    std::filesystem::path m_root;
    CVNDataTransferMgr m_transfer;
    CVNListCtrlFileLinks m_list{true, 0, &m_transfer};
};

TEST_F(FileLinksList, PastedFilesAreLinkedWithTheirFacts)
{
    Make(0x01 | 0x04 | 0x40);
    EXPECT_EQ(m_list.GetNumColumns(), 3);
    EXPECT_FALSE(m_list.QueryPaste());
    const std::string present = MakeFile("one/a.txt", 10);
    CStringList files;
    files.AddTail(present.c_str());
    files.AddTail(Home("two/lost.cab").c_str());
    ASSERT_EQ(m_transfer.PutObjectsOnClipboard(files, "HDROP"), 1);
    ASSERT_TRUE(m_list.QueryPaste());
    m_list.PasteData();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a.txt", "lost.cab"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"TXT File", "*** File Not Found ***"}));
    EXPECT_EQ(Column(2)[0], std::string(static_cast<LPCSTR>(CPathEx(present.c_str()).GetPath(0))));
    EXPECT_EQ(Column(2)[1], "");

    m_list.PasteData();
    EXPECT_EQ(m_list.GetItemCount(), 2) << "the same files are linked once";
    m_list.ModifyVNStyle(0, VNLS_READONLY);
    EXPECT_FALSE(m_list.QueryPaste());
}

// A dropped name longer than the classic limit, of many-byte characters, is
// linked and shown whole.
TEST_F(FileLinksList, DroppedFilesAreLinkedWhole)
{
    Make(0x01 | 0x40);
    std::string name;
    while (name.size() < 300) name += "\xE6\x96\x87\xE4\xBB\xB6";
    name += ".txt";
    const std::string path = MakeFile(name);
    HGLOBAL block = CreateFileDropBlock({path}, 1, 1, GMEM_MOVEABLE);
    ASSERT_NE(block, nullptr);
    m_list.OnDropFiles(reinterpret_cast<HDROP>(block));
    EXPECT_EQ(Column(0), std::vector<std::string>{name});
    CStringList selected;
    m_list.BuildSelectedItemFileList(selected);
    ASSERT_EQ(selected.GetCount(), 1);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(selected.GetHead())), path);
}

}  // namespace
