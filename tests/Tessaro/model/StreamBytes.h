// Memory streams made from and read back as bytes, written in tests as hex text.
#pragma once

#include "platform/ComClient.h"
#include "platform/Stream.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

_COM_SMARTPTR_TYPEDEF(IStream, IID_IStream);

using Bytes = std::vector<BYTE>;

// "03 00 07 00" as bytes.
inline Bytes Hex(const std::string& text) {
    Bytes bytes;
    for (size_t at = 0; at + 1 < text.size(); at += 3)
        bytes.push_back(static_cast<BYTE>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16)));
    return bytes;
}

// A stream positioned at the start of bytes, freeing its block when released.
inline IStreamPtr StreamOver(const Bytes& bytes) {
    HGLOBAL memory = GlobalAlloc(GHND, bytes.size());
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    IStreamPtr stream;
    CreateStreamOnHGlobal(memory, TRUE, &stream);
    return stream;
}

// Everything the stream holds, whatever its position.
inline Bytes StreamBytes(IStream* stream) {
    ULARGE_INTEGER size{};
    IStream_Size(stream, &size);
    Bytes bytes(size.QuadPart);
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    IStream_Read(stream, bytes.data(), static_cast<ULONG>(bytes.size()));
    return bytes;
}
