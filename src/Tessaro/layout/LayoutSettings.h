// What a layout's disks are made of: where they lie, how large a disk is and
// how files on it are stamped and counted. Shared by a layout and its disk
// collection, so the collection can still make disks once its layout is gone.
#pragma once

#include "tools/Path.h"

#include "platform/Enumeration.h"
#include "platform/Ole.h"

// Type library enumeration LayoutTypes.
#define LAYOUT_TYPES_CONSTANTS(X) \
    X(layoutSingle, 0)            \
    X(layout144, 1)               \
    X(layout288, 2)               \
    X(layout18, 3)                \
    X(layout4, 4)                 \
    X(layout12, 5)                \
    X(layoutCDROM, 6)             \
    X(layoutCustom, 7)
VN_ENUMERATION(LayoutTypes, int32_t, LAYOUT_TYPES_CONSTANTS);

struct LayoutSettings {
    CPath folder;  // the parent folder of the layout path
    CPath leaf;    // the last part of the layout path: disk 1's folder in folder
    WORD type = layoutSingle;
    DWORD sizeLow = 0;
    DWORD sizeHigh = 0;
    DATE filesDateTime = 0;
    DWORD clusterSize = 0;

    ULONGLONG Size() const { return (ULONGLONG{sizeHigh} << 32) | sizeLow; }
    // Disk 1, and every disk of a single-folder layout, lies in folder\leaf;
    // disk n in folder\Disk<n>.
    CPath DiskFolder(WORD number) const;
};
