// A cabinet of one stored file written by the engine's writer onto a saved
// single-folder layout, and the baseline of its extraction: zlib's raw
// inflate + MD5 over the same stored blocks.
#pragma once

#include "BenchFail.h"
#include "MixedData.h"

#include "storage/MediaLibraryRead.h"
#include "support/CabinetWriting.h"

#include <md5.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace fs = std::filesystem;

constexpr DWORD BLOCK_SIZE = 0x8000;

struct Digest {
    BYTE bytes[16];
    bool operator==(const Digest& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }
};

struct StoredCabinet {
    fs::path header;
    fs::path volume;
    ULONGLONG dataOffset;
    ULONGLONG storedSize;
};

// The cabinet folder/disk1/media1.hdr with its layout.bin: one group "Data"
// holding the file data.bin.
inline StoredCabinet MakeCabinet(const fs::path& folder, const Bytes& data, WORD style, const char* password) {
    cabinet_writing::Spec spec;
    spec.password = password;
    spec.groups = {{"Data", style, ""}};
    spec.files = {{"Data", "data.bin", data}};
    cabinet_writing::Save save(spec, folder);
    save.Run();
    ComMethod(save.Layout(), 4);  // layout.bin beside the header
    fs::remove_all(folder / "sources");
    CMediaLibraryRead reader;
    reader.Open(save.CabinetPath().c_str(), password);
    const CRecordView file = reader.GetFileDescriptor(0);
    return {folder / "disk1" / "media1.hdr", folder / "disk1" / "media1.cab", file.Get(FileDescriptor::DataOffset),
            file.Get(FileDescriptor::StoredSize)};
}

// The stored blocks read from the volume with positioned reads, each inflated
// by zlib, the output digested and written to the target file.
inline Digest RawInflate(const StoredCabinet& cabinet, const fs::path& target) {
    const int volume = open(cabinet.volume.c_str(), O_RDONLY);
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    z_stream stream{};
    inflateInit2(&stream, -15);
    MD5_CTX md5;
    MD5Init(&md5);
    static BYTE stored[0x10000], plain[BLOCK_SIZE];
    for (ULONGLONG at = cabinet.dataOffset, end = at + cabinet.storedSize; at < end;) {
        BYTE prefix[2];
        if (pread(volume, prefix, 2, static_cast<off_t>(at)) != 2)
            Fail("short volume");
        const size_t length = prefix[0] | (prefix[1] << 8);
        if (pread(volume, stored, length, static_cast<off_t>(at + 2)) != static_cast<ssize_t>(length))
            Fail("short volume");
        inflateReset(&stream);
        stream.next_in = stored;
        stream.avail_in = static_cast<uInt>(length);
        int result = Z_OK;
        while (result == Z_OK) {
            stream.next_out = plain;
            stream.avail_out = sizeof plain;
            result = inflate(&stream, Z_NO_FLUSH);
            const size_t produced = sizeof plain - stream.avail_out;
            MD5Update(&md5, plain, produced);
            if (write(out, plain, produced) != static_cast<ssize_t>(produced))
                Fail("write failed");
        }
        if (result != Z_STREAM_END)
            Fail("damaged block");
        at += 2 + length;
    }
    inflateEnd(&stream);
    close(out);
    close(volume);
    Digest digest;
    MD5Final(digest.bytes, &md5);
    return digest;
}

inline Digest FileDigest(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    MD5_CTX md5;
    MD5Init(&md5);
    static char buffer[1 << 20];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        MD5Update(&md5, reinterpret_cast<const BYTE*>(buffer), static_cast<size_t>(in.gcount()));
    Digest digest;
    MD5Final(digest.bytes, &md5);
    return digest;
}

}  // namespace bench
