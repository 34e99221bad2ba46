// CSystemVXD: the version resource of a Windows 9x driver file (a linear
// executable, "LE"), which the version functions of program files cannot read.
#pragma once

#include "platform/Base.h"
#include "tools/VNTools.h"

class VNTOOLS_API CSystemVXD {
public:
    CSystemVXD();
    virtual ~CSystemVXD();

    // On entry *size is the buffer's capacity, on return the data length.
    // TRUE with last error 0 when the data was copied (the rest of the buffer
    // zeroed); otherwise FALSE with the last error: the file's own error when
    // it cannot be opened, ERROR_BAD_FORMAT for a file that is no LE file or
    // whose resource lies past its end, ERROR_RESOURCE_DATA_NOT_FOUND (size 0)
    // when it has no version resource or its data is no 8-bit version block
    // ending within the data, ERROR_INSUFFICIENT_BUFFER when the data does not
    // fit (or no buffer is given).
    static BOOL ReadVxdVersionResource(LPCSTR path, DWORD* size, void* buffer);
    // The data length, or 0.
    static DWORD GetVxdVersionInfoSize(LPCSTR path);
    static BOOL GetVxdVersionInfo(LPCSTR path, DWORD length, void* buffer);
};
