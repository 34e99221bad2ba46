/*
 * Checks the buffer and file scramblers by round trips, by cutting buffers at chosen points and by
 * recomputing the keyed scheme by hand. Keyed and Legacy take their buffer by value and return the
 * transformed copy, so the plain bytes stay available for comparison. The legacy transforms
 * advance a position the caller holds, while the keyed one is told its start on every call. The
 * file tests work in a temporary folder and take Keyed's output as the expected bytes.
 */
#include "storage/Scrambler.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// The values wrap after 255, so element 256 is 0 again and 1000 bytes hold every byte value.
Bytes Counting(size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), BYTE{0});
    return bytes;
}

// 14 characters, hence a 14-byte key; the split points 13, 14 and 15 below lie around its end.
const std::string PASSWORD = "media password";

DWORD Length(const std::string& text) { return static_cast<DWORD>(text.size()); }
DWORD Length(const Bytes& bytes) { return static_cast<DWORD>(bytes.size()); }

// start is the position of the first byte in the repeating key, not an offset into bytes.
Bytes Keyed(Bytes bytes, const std::string& key, ScrambleDirection direction, ULONGLONG start = 0) {
    EXPECT_TRUE(ScrambleKeyed(bytes.data(), Length(bytes), key.data(), Length(key), start, direction, nullptr));
    return bytes;
}

// The running position carried from piece to piece.
Bytes Legacy(Bytes bytes, bool encode, DWORD split) {
    // Both calls share this counter, so the second piece continues where the first stopped; a
    // split of 0 transforms everything in the second call.
    DWORD position = 0;
    auto transform = encode ? ScrambleLegacy : UnscrambleLegacy;
    transform(&position, bytes.data(), split, SCRAMBLE_BYTE_CONSTANT);
    transform(&position, bytes.data() + split, Length(bytes) - split, SCRAMBLE_BYTE_CONSTANT);
    EXPECT_EQ(position, bytes.size());
    return bytes;
}

Bytes KeyedInPieces(Bytes bytes, const std::string& key, ScrambleDirection direction, DWORD split) {
    const Bytes head = Keyed(Bytes(bytes.begin(), bytes.begin() + split), key, direction, 0);
    // The tail must start at split: after 13 bytes it takes key byte 13, then wraps to key byte 0.
    // Starting at 0 would match only for multiples of the key length.
    const Bytes tail = Keyed(Bytes(bytes.begin() + split, bytes.end()), key, direction, split);
    bytes.assign(head.begin(), head.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(Scrambler, LegacyInPiecesEqualsWholeAndDecodes) {
    const Bytes plain = Counting(1000);
    const Bytes whole = Legacy(plain, true, 0);
    EXPECT_NE(whole, plain);
    for (DWORD split : {1u, 127u, 128u, 129u, 999u, 1000u}) {
        SCOPED_TRACE(split);
        EXPECT_EQ(Legacy(plain, true, split), whole);
        EXPECT_EQ(Legacy(whole, false, split), plain);
    }
}

TEST(Scrambler, KeyedInPiecesEqualsWholeAndDecodes) {
    const Bytes plain = Counting(1000);
    const Bytes whole = Keyed(plain, PASSWORD, scrambleEncode);
    EXPECT_NE(whole, plain);
    for (DWORD split : {1u, 13u, 14u, 15u, 999u, 1000u}) {
        SCOPED_TRACE(split);
        EXPECT_EQ(KeyedInPieces(plain, PASSWORD, scrambleEncode, split), whole);
        EXPECT_EQ(KeyedInPieces(whole, PASSWORD, scrambleDecode, split), plain);
    }
}

// Byte by byte as the scheme says, over a buffer far longer than the key, from
// a start position inside the key.
TEST(Scrambler, KeyedFollowsTheSchemeByteForByte) {
    const Bytes plain = Counting(10000);
    const Bytes key = MakeScrambleKey(PASSWORD.data(), Length(PASSWORD), SCRAMBLE_KEY_CONSTANT);
    constexpr ULONGLONG start = 5;
    Bytes expected(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        // Inverted, then XORed with the key byte: plain 0 and key byte 0x10 give 0xEF, which the
        // nibble swap turns into 0xFE. With start 5 the key wraps first at i = 9.
        const BYTE mixed = static_cast<BYTE>(~plain[i] ^ key[(start + i) % key.size()]);
        expected[i] = static_cast<BYTE>((mixed << 4) | (mixed >> 4));
    }
    EXPECT_EQ(Keyed(plain, PASSWORD, scrambleEncode, start), expected);
    EXPECT_EQ(Keyed(expected, PASSWORD, scrambleDecode, start), plain);
}

// The position term makes equal bytes at different positions differ.
TEST(Scrambler, LegacyDependsOnThePosition) {
    const Bytes zeros(8, 0);
    const Bytes encoded = Legacy(zeros, true, 0);
    for (size_t i = 1; i < encoded.size(); ++i)
        EXPECT_NE(encoded[i], encoded[0]) << i;
}

TEST(Scrambler, WrongPasswordGivesOtherBytesWithoutError) {
    const Bytes plain = Counting(64);
    Bytes bytes = Keyed(plain, PASSWORD, scrambleEncode);
    // As long as the right password, so only the key's bytes differ; the call has nothing to check
    // them against and still succeeds.
    EXPECT_TRUE(ScrambleKeyed(bytes.data(), Length(bytes), "other password", 14, 0, scrambleDecode, nullptr));
    EXPECT_NE(bytes, plain);
}

TEST(Scrambler, OneCharacterPasswordUsesOneKeyByte) {
    // Any position modulo 1 is 0, so equal input bytes must give equal output, whatever the start.
    const Bytes encoded = Keyed(Bytes(40, 'a'), "k", scrambleEncode, 3);
    EXPECT_EQ(encoded, Bytes(40, encoded[0]));
}

TEST(Scrambler, EmptyBufferChangesNothing) {
    BYTE byte = 0x42;
    DWORD position = 77;
    ScrambleLegacy(&position, &byte, 0, SCRAMBLE_BYTE_CONSTANT);
    UnscrambleLegacy(&position, &byte, 0, SCRAMBLE_BYTE_CONSTANT);
    EXPECT_EQ(position, 77u);
    EXPECT_TRUE(ScrambleKeyed(&byte, 0, "key", 3, 5, scrambleEncode, nullptr));
    EXPECT_EQ(byte, 0x42);
}

TEST(Scrambler, EmptyKeyIsRefused) {
    Bytes bytes = Counting(16);
    // With length 0 there is no key byte to pick, so the call must fail before it changes the
    // buffer.
    EXPECT_FALSE(ScrambleKeyed(bytes.data(), Length(bytes), "", 0, 0, scrambleEncode, nullptr));
    EXPECT_EQ(bytes, Counting(16));
}

// Key bytes of 0 show the key constant's own bytes, low byte first.
TEST(Scrambler, KeyMixesTheKeyConstantByPosition) {
    const char zeros[6] = {};
    const Bytes key = MakeScrambleKey(zeros, 6, 0x44332211);
    EXPECT_EQ(key, (Bytes{0x11, 0x22, 0x33, 0x44, 0x11, 0x22}));
    // The constant is XORed in before the nibbles swap: 0x01 with 0x11 gives 0x10, 0x02 with 0x22
    // gives 0x20.
    EXPECT_EQ(MakeScrambleKey("\x01\x02", 2, 0x44332211), (Bytes{0x10, 0x20}));
}

struct Seen {
    Bytes bytes;
    // Starts nonzero so that the 0 found later must have come from the callback.
    DWORD reserved = 99;
};

// userValue carries the address of a Seen, which must outlive the scramble call. The bytes are
// copied for comparison afterwards, and 17 is a value to find again in the record's result.
int Remember(BYTE* buffer, DWORD length, DWORD reserved, DWORD_PTR userValue) {
    auto& seen = *reinterpret_cast<Seen*>(userValue);
    seen.bytes.assign(buffer, buffer + length);
    seen.reserved = reserved;
    return 17;
}

TEST(Scrambler, CallbackSeesTheTransformedBytes) {
    Seen seen;
    ScrambleCallbackRecord record{0, Remember, reinterpret_cast<DWORD_PTR>(&seen), 0};
    Bytes bytes = Counting(30);
    EXPECT_TRUE(ScrambleKeyed(bytes.data(), Length(bytes), PASSWORD.data(), Length(PASSWORD), 0, scrambleEncode,
                              &record));
    EXPECT_EQ(seen.bytes, bytes);
    EXPECT_EQ(seen.reserved, 0u);
    EXPECT_EQ(record.result, 17);
}

class ScrambleFile : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrambleXXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern holds the real folder name only after
        // this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_path = (m_folder / "data.bin").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void Write(const Bytes& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // anything else opens it.
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Read() const {
        std::ifstream in(m_path, std::ios::binary);
        // Stream buffer iterators skip no whitespace, so bytes such as 0x20 and 0x0A survive.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    BOOL Scramble(ScrambleCallbackRecord* record) const {
        return ScrambleKeyedFile(m_path.c_str(), PASSWORD.data(), Length(PASSWORD), scrambleEncode, record);
    }

    std::filesystem::path m_folder;
    std::string m_path;
};

TEST_F(ScrambleFile, TransformsTheFileInPlace) {
    const Bytes plain = Counting(5000);
    Write(plain);
    ASSERT_TRUE(Scramble(nullptr));
    EXPECT_EQ(Read(), Keyed(plain, PASSWORD, scrambleEncode));
}

TEST_F(ScrambleFile, KeepFileShowsTheBytesButLeavesTheFile) {
    const Bytes plain = Counting(300);
    Write(plain);
    Seen seen;
    // With 1 as the first field the callback still gets the scrambled bytes, but the file keeps
    // its own.
    ScrambleCallbackRecord record{1, Remember, reinterpret_cast<DWORD_PTR>(&seen), 0};
    ASSERT_TRUE(Scramble(&record));
    EXPECT_EQ(seen.bytes, Keyed(plain, PASSWORD, scrambleEncode));
    EXPECT_EQ(record.result, 17);
    EXPECT_EQ(Read(), plain);
}

TEST_F(ScrambleFile, EmptyFileSucceedsAndMissingFileFails) {
    Write({});
    EXPECT_TRUE(Scramble(nullptr));
    EXPECT_TRUE(Read().empty());

    std::filesystem::remove(m_path);
    EXPECT_FALSE(Scramble(nullptr));
    // Read right after the failing call, before another call can replace the error code.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The failed call must not leave a new, empty file behind.
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

}  // namespace
