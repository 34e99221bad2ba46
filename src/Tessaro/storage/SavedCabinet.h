// What the cabinet writer needs of the cabinet it writes: the facts that go
// into every common header, the password that keys its scrambling, the rules
// for splitting files (the component transfer changes one of them on the way)
// and the sink of the cabinet's events.
#pragma once

#include "storage/CabinetEvents.h"
#include "storage/CabinetFormat.h"
#include "storage/OpenCabinet.h"

#include "platform/String.h"

#include <functional>

struct SavedCabinet {
    DWORD engineVersionMS = 0;
    DWORD engineVersionLS = 0;
    DWORD engineOption = 0;
    BYTE guids[CABHeader::GUIDs.width] = {};
    CString mediaPassword;
    bool quickBuild = false;
    // The cabinet's style has cabNeverSplit.
    bool neverSplit = false;
    // Whether the component being transferred forbids splitting its files;
    // asked as the files are written.
    std::function<bool()> componentNoSplit;
    // Of the layout written for.
    DWORD clusterSize = 512;
    CCabinetEvents* events = nullptr;
    // The cabinet as it was opened, whose files the save may replace; none
    // for a new one.
    const COpenCabinet* opened = nullptr;
};
