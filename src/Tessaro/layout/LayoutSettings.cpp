#include "LayoutSettings.h"

CPath LayoutSettings::DiskFolder(WORD number) const {
    CPath disk = folder;
    if (type == layoutSingle || number == 1) {
        disk ^= leaf;
    } else {
        CString name;
        name.Format("Disk%d", number);
        disk ^= name;
    }
    return disk;
}
