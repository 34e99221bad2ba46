// vncab killed while it saves an add: the cabinet and the layout it was
// saving over stay as they were, byte for byte, and open as before; a run
// that finished before the kill leaves the new cabinet whole.
#include "VNCabProcess.h"

#include "Tessaro40.h"

#include "Tessaro/module/SaveClient.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

using namespace save_client;

constexpr DISPID kLayoutSave = Tessaro40::ILayout::Save;

const Contents kFiles = {{"Program", {{"a.txt", "alpha"}, {"b.bin", std::string(300000, 'b')}}}};

// Bytes that do not compress, so that the save takes a while.
std::string Noise(size_t size) {
    std::string bytes(size, '\0');
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<char>(state);
    }
    return bytes;
}

std::map<std::string, std::string> FilesOf(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadWhole(entry.path());
    return files;
}

bool HoldsOtherNames(const std::filesystem::path& folder, const std::map<std::string, std::string>& known) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (known.count(entry.path().filename().string()) == 0)
            return true;
    return false;
}

// The delay, in milliseconds, between the first new file on the disk and the kill.
class VNCabKill : public SaveTest, public ::testing::WithParamInterface<int> {};

TEST_P(VNCabKill, LeavesTheOldCabinetIntactOrTheNewOneWhole) {
    {
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "<Data>", {"Program"});
        AddFiles(cabinet, kFiles);
        const IDispatchPtr layout = NewLayout("disk");
        SaveAs(cabinet, "work\\media", layout);
        ComMethod(layout, kLayoutSave);
    }
    const std::filesystem::path disk = m_root / "disk";
    const auto before = FilesOf(disk);
    const std::string huge = Noise(24 << 20);
    WriteNative(m_root / "huge.bin", huge);
    WriteNative(m_root / "add.ini", "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[Program]\r\nFile1=\"huge.bin\",\"" +
                                        Native("huge.bin") + "\"\r\n");

    const pid_t child = StartVNCab({Native("disk/media1.hdr"), "-a", "-i" + Native("add.ini")}, m_root,
                                   Native("kill.err"), Native("kill.out"));
    ASSERT_NE(child, 0);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (HoldsOtherNames(disk, before)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    Contents expected = kFiles;
    RecordProperty("killed", WIFSIGNALED(status) ? 1 : 0);
    if (WIFSIGNALED(status)) {
        for (const auto& [name, bytes] : before) {
            SCOPED_TRACE(name);
            EXPECT_EQ(ReadNative(disk / name), bytes);
        }
    } else {
        ASSERT_EQ(WEXITSTATUS(status), 0) << ReadNative(m_root / "kill.err");
        expected["Program"]["huge.bin"] = huge;
    }
    ExpectContents(Open("disk\\media1.hdr"), expected);
    const VNCabRun listing = RunVNCab({Native("disk/media1.hdr"), "-lx", "-i" + Native("list.ini")}, m_root, m_root);
    EXPECT_EQ(listing.exitCode, 0) << listing.errors;
}

INSTANTIATE_TEST_SUITE_P(Delays, VNCabKill, ::testing::Values(0, 30, 150));

}  // namespace
