// The type library's enumeration ErrorNumbers; each number is also the string
// table identifier of its message template.
#pragma once

#include "platform/Enumeration.h"

#define ERROR_NUMBERS_CONSTANTS(X)     \
    X(errOpenCABFile, 103)             \
    X(errOutOfMemory, 104)             \
    X(errFileDoesNotExist, 105)        \
    X(errCompression, 106)             \
    X(errInitCompression, 107)         \
    X(errOpenDestFile, 109)            \
    X(errFatal, 110)                   \
    X(errGeneral, 111)                 \
    X(errCABCorrupted, 112)            \
    X(errFindCAB, 117)                 \
    X(errFindFileInCAB, 118)           \
    X(errInvalidArgument, 119)         \
    X(errItemNotInCollection, 120)     \
    X(errItemCannotBeRemoved, 125)     \
    X(errItemAlreadyInCollection, 126) \
    X(errReferanceToItemNotInCAB, 127) \
    X(errPathIndexLimit, 128)          \
    X(errMediaTooSmall, 129)           \
    X(errOpenHeaderFile, 130)          \
    X(errInternal, 132)                \
    X(errOpenFileRead, 133)            \
    X(errOpenFileWrite, 134)           \
    X(errFileMapping, 135)             \
    X(errFileCopy, 136)                \
    X(errFileMove, 137)                \
    X(errAbort, 138)                   \
    X(errQuickBuild, 141)              \
    X(errMediaPassword, 142)           \
    X(errInvalidGUID, 143)             \
    X(errGUIDReadOnly, 144)            \
    X(errMediaSize, 145)               \
    X(errOpenLayout, 147)              \
    X(errComponentPassword, 148)       \
    X(errComponentAccessDenied, 149)   \
    X(errIncompatibleCABVersion, 150)
VN_ENUMERATION(ErrorNumbers, int32_t, ERROR_NUMBERS_CONSTANTS);

// Texts that only ever go into an error record's SystemError.
constexpr unsigned IDS_ENLARGE_PAGE_FILE = 140;
constexpr unsigned IDS_NO_SYSTEM_ERROR = 146;

// Wordings of a record that names what failed, in place of its number's message.
constexpr unsigned IDS_CANNOT_WRITE = 3101;       // errInternal: a file and the cause
constexpr unsigned IDS_INVALID_ARGUMENT = 3102;   // errInvalidArgument: the member and what is wrong
constexpr unsigned IDS_CANNOT_READ = 3103;        // errInternal: a file and the cause
// What a save left beside a cabinet, and where a save may move files.
constexpr unsigned IDS_JOURNAL_REFUSED = 3120;       // errOpenFileWrite: the journal and why
constexpr unsigned IDS_SAVE_NOT_FINISHED = 3121;     // errOpenFileWrite: the header and how it is read
constexpr unsigned IDS_SAVE_CANNOT_BE_UNDONE = 3122;  // errOpenCABFile: the header
constexpr unsigned IDS_NOT_IN_CABINET_FOLDERS = 3123;  // errFileMove: the name and what it is
constexpr unsigned IDS_CABINET_FILE = 3105;       // errInvalidArgument: a cabinet's own file
constexpr unsigned IDS_NOT_A_FOLDER = 3106;       // errInvalidArgument: a link or file on a destination's way
constexpr unsigned IDS_DUPLICATE_DIFFERS = 3107;  // errCABCorrupted: a duplicate unlike its data's file
constexpr unsigned IDS_NO_CABINET = 3108;         // errItemNotInCollection: an object whose cabinet is gone
