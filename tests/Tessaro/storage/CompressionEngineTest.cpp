// The transfer's binding of the compression layer: the level set at
// installation, and each run served by a layer of its own.
#include "storage/DataTransfer.h"

#include "StorageTestSupport.h"
#include "storage/CabinetFormat.h"
#include "storage/FileRead.h"
#include "storage/FileWrite.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <utility>

namespace {

std::string Text(size_t size) {
    static const char* const words[] = {"setup ", "files ", "of ", "the ", "product\n", "disk "};
    std::mt19937 random(11);
    std::string text;
    while (text.size() < size)
        text += words[random() % std::size(words)];
    text.resize(size);
    return text;
}

// Raw deflate of one block at level, as the stored form holds it.
std::string DeflateBlock(const std::string& plain, int level) {
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, plain.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return std::string{static_cast<char>(out.size() & 0xFF), static_cast<char>(out.size() >> 8)} + out;
}

// A source that runs something each time it is read, as an event handler
// fired from a transfer may.
class CNestingRead : public CFileRead {
public:
    explicit CNestingRead(std::function<void()> atEachRead) : m_atEachRead(std::move(atEachRead)) {}

    void Read(BYTE* buffer, DWORD count, DWORD& read) override {
        if (m_atEachRead)
            m_atEachRead();
        CFileRead::Read(buffer, count, read);
    }

private:
    std::function<void()> m_atEachRead;
};

class CompressionEngineTest : public FileFixtureTest {
protected:
    // source (a file of this folder) moved into out, read in the source mode
    // and written in the target mode.
    std::string Transfer(const std::string& source, DWORD sourceMode, WORD targetMode,
                         const std::function<void()>& atEachRead = {}, CDataTransfer::KeptLayer* kept = nullptr) {
        CNestingRead read(atEachRead);
        read.Open(Home(source).c_str(), 0);
        read.m_dataMode = sourceMode;
        CDestinationFolders folders;
        CFileWrite target;
        target.m_dataMode = targetMode;
        target.Create(Home("out").c_str(), "", folders);
        CDataTransfer(nullptr, nullptr, kept).TransferData(read, read.m_size, target);
        target.Close();
        return Read("out");
    }
};

// The level given at installation is the level every compression uses; a
// decompressing run between switches the layer and back.
TEST_F(CompressionEngineTest, CompressesAtTheInstalledLevelAndSwitchesModes) {
    const std::string plain = Text(20000);
    Write("plain", plain);
    for (int level : {1, 9}) {
        ASSERT_TRUE(CDataTransfer::LoadCompressionEngine(level));
        const std::string stored = Transfer("plain", dataPlain, dataCompressed);
        EXPECT_EQ(stored, DeflateBlock(plain, level)) << level;
        Write("stored", stored);
        EXPECT_EQ(Transfer("stored", dataCompressed, dataPlain), plain) << level;
        EXPECT_EQ(Transfer("plain", dataPlain, dataCompressed), stored) << "compressing again after " << level;
    }
    ASSERT_TRUE(CDataTransfer::LoadCompressionEngine(CDataTransfer::DefaultLevel));
}

// A run started while another one reads its source, in either mode, leaves
// the other's stream and buffers alone: each run owns its own, also when
// both are given the same kept layer.
TEST_F(CompressionEngineTest, ARunInsideAnotherKeepsBothStreams) {
    const std::string plain = Text(200000);
    Write("plain", plain);
    const std::string stored = Transfer("plain", dataPlain, dataCompressed);
    Write("stored", stored);
    const struct {
        const char* outer;
        DWORD outerMode;
        WORD outerTarget;
        const std::string& outerResult;
        const char* inner;
        DWORD innerMode;
        WORD innerTarget;
        const std::string& innerResult;
    } cases[] = {
        {"plain", dataPlain, dataCompressed, stored, "stored", dataCompressed, dataPlain, plain},
        {"stored", dataCompressed, dataPlain, plain, "plain", dataPlain, dataCompressed, stored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outer);
        CDataTransfer::KeptLayer kept;
        int nested = 0;
        const std::string outer = Transfer(c.outer, c.outerMode, c.outerTarget, [&] {
            ++nested;
            CFileRead read;
            read.Open(Home(c.inner).c_str(), 0);
            read.m_dataMode = c.innerMode;
            CDestinationFolders folders;
            CFileWrite target;
            target.m_dataMode = c.innerTarget;
            target.Create(Home("nested").c_str(), "", folders);
            CDataTransfer(nullptr, nullptr, &kept).TransferData(read, read.m_size, target);
            target.Close();
            EXPECT_TRUE(Read("nested") == c.innerResult) << nested;
        }, &kept);
        EXPECT_GT(nested, 2);
        EXPECT_TRUE(outer == c.outerResult);
    }
}

// A compressed source that is not a sound sequence of blocks, and no stored
// file, fails the run with errCompression.
TEST_F(CompressionEngineTest, ADamagedCompressedSourceFileIsACompressionError) {
    Write("damaged", std::string("\x04\x00\xFF\xFF\xFF\xFF", 6));
    EXPECT_EQ(ErrorOf([&] { Transfer("damaged", dataCompressed, dataPlain); }), errCompression);
}

// One kept layer decompresses file after file, each whole, also after a
// file whose blocks were damaged stopped it halfway.
TEST_F(CompressionEngineTest, AKeptLayerServesFileAfterFile) {
    const std::string plain = Text(150000);
    Write("plain", plain);
    Write("stored", Transfer("plain", dataPlain, dataCompressed));
    const std::string stored = Read("stored");
    Write("cut", stored.substr(0, stored.size() / 2) + std::string(8, '\xFF'));
    CDataTransfer::KeptLayer kept;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Transfer("stored", dataCompressed, dataPlain, {}, &kept), plain) << round;
        EXPECT_NE(ErrorOf([&] { Transfer("cut", dataCompressed, dataPlain, {}, &kept); }), 0) << round;
        EXPECT_EQ(Transfer("stored", dataCompressed, dataPlain, {}, &kept), plain) << round;
    }
}

}  // namespace
