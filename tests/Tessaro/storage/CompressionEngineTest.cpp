// The transfer's binding of the compression layer: installed at a level, put
// into the mode each run needs, and each run served by its own callbacks.
#include "storage/DataTransfer.h"

#include "StorageTestSupport.h"
#include "storage/CabinetFormat.h"
#include "storage/FileRead.h"
#include "storage/FileWrite.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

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

int FailingCallback(BYTE*, DWORD*, void*) { return 1; }

class CompressionEngineTest : public FileFixtureTest {
protected:
    // source (a file of this folder) moved into out, read in the source mode
    // and written in the target mode.
    std::string Transfer(const std::string& source, DWORD sourceMode, WORD targetMode) {
        CFileRead read;
        read.Open(Home(source).c_str(), 0);
        read.m_dataMode = sourceMode;
        CFileWrite target;
        target.m_dataMode = targetMode;
        target.Create(Home("out").c_str(), 0);
        CDataTransfer().TransferData(read, read.m_size, target);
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
    EXPECT_TRUE(CDataTransfer::ResetCompressionEngine(compModeCompress));
    EXPECT_EQ(CompBegin(0), compOK) << "left in compress mode with both buffers";
}

// Callbacks another user of the layer installed are never called by a run,
// in either mode.
TEST_F(CompressionEngineTest, EachRunBringsItsOwnCallbacks) {
    const std::string plain = Text(70000);
    Write("plain", plain);
    ASSERT_TRUE(CDataTransfer::LoadCompressionEngine(CDataTransfer::DefaultLevel));
    for (int number : {compParamReadCallback, compParamWriteCallback})
        ASSERT_EQ(CompSetParam(number, reinterpret_cast<DWORD_PTR>(FailingCallback)), compOK);
    const std::string stored = Transfer("plain", dataPlain, dataCompressed);
    Write("stored", stored);
    ASSERT_TRUE(CDataTransfer::ResetCompressionEngine(compModeDecompress));
    for (int number : {compParamReadCallback, compParamWriteCallback})
        ASSERT_EQ(CompSetParam(number, reinterpret_cast<DWORD_PTR>(FailingCallback)), compOK);
    EXPECT_EQ(Transfer("stored", dataCompressed, dataPlain), plain);
}

// A layer that cannot be made ready fails the run with errCompression.
TEST_F(CompressionEngineTest, ALayerThatIsNotReadyIsACompressionError) {
    Write("plain", Text(100));
    ASSERT_TRUE(CDataTransfer::LoadCompressionEngine(CDataTransfer::DefaultLevel));
    ASSERT_EQ(CompSetParam(compParamCompressedBuffer, 0), compOK);
    EXPECT_EQ(ErrorOf([&] { Transfer("plain", dataPlain, dataCompressed); }), errCompression);
    ASSERT_TRUE(CDataTransfer::LoadCompressionEngine(CDataTransfer::DefaultLevel));
    EXPECT_EQ(Transfer("plain", dataPlain, dataCompressed), DeflateBlock(Text(100), CDataTransfer::DefaultLevel));
}

}  // namespace
