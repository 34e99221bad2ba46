#include "platform/ComClient.h"
#include "platform/Persist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

_COM_SMARTPTR_TYPEDEF(IStream, IID_IStream);

LARGE_INTEGER Move(LONGLONG distance) {
    LARGE_INTEGER move;
    move.QuadPart = distance;
    return move;
}

ULONGLONG Position(IStream* stream) {
    ULARGE_INTEGER position{};
    EXPECT_EQ(S_OK, stream->Seek(Move(0), STREAM_SEEK_CUR, &position));
    return position.QuadPart;
}

std::string BlockText(HGLOBAL memory) {
    auto* bytes = static_cast<const char*>(GlobalLock(memory));
    std::string text(bytes, GlobalSize(memory));
    GlobalUnlock(memory);
    return text;
}

TEST(GlobalMemory, LocksCountAndHoldTheBlockInPlace) {
    HGLOBAL memory = GlobalAlloc(GHND, 4);
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(std::string(4, '\0'), BlockText(memory));
    ASSERT_NE(nullptr, GlobalLock(memory));
    ASSERT_NE(nullptr, GlobalLock(memory));
    EXPECT_EQ(nullptr, GlobalReAlloc(memory, 64, GMEM_MOVEABLE)) << "a locked block must not move";
    EXPECT_EQ(4u, GlobalSize(memory));
    EXPECT_EQ(TRUE, GlobalUnlock(memory));
    EXPECT_EQ(FALSE, GlobalUnlock(memory));
    EXPECT_EQ(NO_ERROR, GetLastError());
    EXPECT_EQ(FALSE, GlobalUnlock(memory));
    EXPECT_EQ(ERROR_NOT_LOCKED, GetLastError());
    EXPECT_EQ(memory, GlobalReAlloc(memory, 64, GMEM_MOVEABLE));
    EXPECT_EQ(64u, GlobalSize(memory));
    EXPECT_EQ(nullptr, GlobalFree(memory));
    EXPECT_EQ(memory, GlobalFree(memory)) << "a freed handle is unknown";
    EXPECT_EQ(0u, GlobalSize(memory));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

TEST(HGlobalStream, StartsWithTheBlockAndGrowsItBehindTheSameHandle) {
    HGLOBAL memory = GlobalAlloc(GHND, 4);
    std::memcpy(GlobalLock(memory), "abcd", 4);
    GlobalUnlock(memory);
    IStreamPtr stream;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(memory, FALSE, &stream));

    char read[8] = {};
    ULONG count = 0;
    ASSERT_EQ(S_OK, stream->Read(read, 2, &count));
    EXPECT_EQ(std::string("ab"), std::string(read, count));
    ASSERT_EQ(S_OK, IStream_Write(stream, "XYZ", 3));
    EXPECT_EQ(5u, Position(stream));
    EXPECT_GE(GlobalSize(memory), 5u);
    EXPECT_EQ(std::string("abXYZ"), BlockText(memory).substr(0, 5));

    // Reads stop at the stream's end, not the block's.
    ASSERT_EQ(S_OK, stream->Seek(Move(-1), STREAM_SEEK_END, nullptr));
    EXPECT_EQ(S_OK, stream->Read(read, sizeof read, &count));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(E_FAIL, IStream_Read(stream, read, 1));

    stream = nullptr;
    EXPECT_EQ(std::string("abXYZ"), BlockText(memory).substr(0, 5)) << "the block outlives the stream";
    GlobalFree(memory);
}

TEST(HGlobalStream, RefusesPositionsBeforeTheStartAndBeyondFourGigabytes) {
    IStreamPtr stream;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    ASSERT_EQ(S_OK, IStream_Write(stream, "abc", 3));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, stream->Seek(Move(-4), STREAM_SEEK_CUR, nullptr));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, stream->Seek(Move(0x100000000LL), STREAM_SEEK_SET, nullptr));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, stream->Seek(Move(0), 7, nullptr));
    EXPECT_EQ(3u, Position(stream)) << "a refused seek leaves the position";

    ASSERT_EQ(S_OK, stream->Seek(Move(0xFFFFFFFFLL), STREAM_SEEK_SET, nullptr));
    EXPECT_EQ(STG_E_MEDIUMFULL, stream->Write("x", 1, nullptr));
    ULONGLONG remaining = 1;
    EXPECT_EQ(S_OK, IStream_Remaining(stream, &remaining));
    EXPECT_EQ(0u, remaining);
}

TEST(HGlobalStream, ClonesShareTheBytesAndTheLastOneFreesTheBlock) {
    HGLOBAL memory = GlobalAlloc(GHND, 0);
    IStreamPtr stream;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(memory, TRUE, &stream));
    ASSERT_EQ(S_OK, IStream_Write(stream, "hello", 5));
    IStreamPtr clone;
    ASSERT_EQ(S_OK, stream->Clone(&clone));
    EXPECT_EQ(5u, Position(clone));

    // Cutting the size clears what was cut: growing again shows zeros.
    ULARGE_INTEGER size{};
    size.QuadPart = 2;
    ASSERT_EQ(S_OK, clone->SetSize(size));
    size.QuadPart = 4;
    ASSERT_EQ(S_OK, clone->SetSize(size));
    char read[4] = {};
    ASSERT_EQ(S_OK, stream->Seek(Move(0), STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, IStream_Read(stream, read, 4));
    EXPECT_EQ(std::string("he\0\0", 4), std::string(read, 4));

    stream = nullptr;
    EXPECT_NE(0u, GlobalSize(memory)) << "the clone still holds the block";
    clone = nullptr;
    EXPECT_EQ(0u, GlobalSize(memory));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

TEST(ObjectPersistence, ClassIdsAreSixteenLittleEndianBytes) {
    constexpr CLSID clsid = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    IStreamPtr stream;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    ASSERT_EQ(S_OK, WriteClassStm(stream, clsid));
    BYTE bytes[16] = {};
    ASSERT_EQ(S_OK, stream->Seek(Move(0), STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, IStream_Read(stream, bytes, 16));
    const BYTE expected[16] = {4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(0, std::memcmp(expected, bytes, 16));

    CLSID read{};
    ASSERT_EQ(S_OK, stream->Seek(Move(0), STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, ReadClassStm(stream, &read));
    EXPECT_EQ(clsid, read);
    EXPECT_EQ(STG_E_READFAULT, ReadClassStm(stream, &read));
}

// Without an allowed class nothing is created, not even for CLSID_NULL.
TEST(ObjectPersistence, LoadCreatesNoClassThatIsNotAllowed) {
    IStreamPtr stream;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    ASSERT_EQ(S_OK, OleSaveToStream(nullptr, stream));
    ASSERT_EQ(S_OK, WriteClassStm(stream, IID_IDispatch));
    ASSERT_EQ(S_OK, stream->Seek(Move(0), STREAM_SEEK_SET, nullptr));
    for (int i = 0; i < 2; ++i) {
        IUnknown* object = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(REGDB_E_CLASSNOTREG, OleLoadFromStream(stream, IID_IUnknown, reinterpret_cast<void**>(&object)));
        EXPECT_EQ(nullptr, object);
    }
}

}  // namespace
