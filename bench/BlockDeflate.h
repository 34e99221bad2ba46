// The benchmarks' baseline of the data transfer: a block deflated on its own
// at the stream's level, behind its u16 length, as the cabinets store it.
#pragma once

#include "platform/Base.h"

#include <zlib.h>

// The block's bytes as stored at stored (its length, then the deflated
// data); 0 when zlib fails or room is too small.
inline size_t DeflateBlock(z_stream& stream, BYTE* plain, uInt count, BYTE* stored, uInt room) {
    deflateReset(&stream);
    stream.next_in = plain;
    stream.avail_in = count;
    stream.next_out = stored + 2;
    stream.avail_out = room - 2;
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        return 0;
    stored[0] = static_cast<BYTE>(stream.total_out);
    stored[1] = static_cast<BYTE>(stream.total_out >> 8);
    return stream.total_out + 2;
}
