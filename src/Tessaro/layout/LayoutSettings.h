// What a layout's disks are made of: where they lie, how large a disk is and
// how files on it are stamped and counted. Shared by a layout and its disk
// collection, so the collection can still make disks once its layout is gone.
#pragma once

#include "tools/Path.h"

#include "platform/Ole.h"

enum LayoutTypes {
    layoutSingle = 0,
    layout144 = 1,
    layout288 = 2,
    layout18 = 3,
    layout4 = 4,
    layout12 = 5,
    layoutCDROM = 6,
    layoutCustom = 7,
};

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
