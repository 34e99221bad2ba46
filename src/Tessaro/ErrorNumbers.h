// The type library's enumeration ErrorNumbers; each number is also the string
// table identifier of its message template.
#pragma once

enum ErrorNumbers {
    errOpenCABFile = 103,
    errOutOfMemory = 104,
    errFileDoesNotExist = 105,
    errCompression = 106,
    errInitCompression = 107,
    errOpenDestFile = 109,
    errFatal = 110,
    errGeneral = 111,
    errCABCorrupted = 112,
    errFindCAB = 117,
    errFindFileInCAB = 118,
    errInvalidArgument = 119,
    errItemNotInCollection = 120,
    errItemCannotBeRemoved = 125,
    errItemAlreadyInCollection = 126,
    errReferanceToItemNotInCAB = 127,
    errPathIndexLimit = 128,
    errMediaTooSmall = 129,
    errOpenHeaderFile = 130,
    errInternal = 132,
    errOpenFileRead = 133,
    errOpenFileWrite = 134,
    errFileMapping = 135,
    errFileCopy = 136,
    errFileMove = 137,
    errAbort = 138,
    errQuickBuild = 141,
    errMediaPassword = 142,
    errInvalidGUID = 143,
    errGUIDReadOnly = 144,
    errMediaSize = 145,
    errOpenLayout = 147,
    errComponentPassword = 148,
    errComponentAccessDenied = 149,
    errIncompatibleCABVersion = 150,
};

// Texts that only ever go into an error record's SystemError.
constexpr unsigned IDS_ENLARGE_PAGE_FILE = 140;
constexpr unsigned IDS_NO_SYSTEM_ERROR = 146;

// Wordings of a record that names what failed, in place of its number's message.
constexpr unsigned IDS_NOT_A_FILE_INSIDE = 3100;  // errInvalidArgument: a stored name
constexpr unsigned IDS_CANNOT_WRITE = 3101;       // errInternal: a file and the cause
// What a save left beside a cabinet, and where a save may move files.
constexpr unsigned IDS_JOURNAL_REFUSED = 3120;       // errOpenFileWrite: the journal and why
constexpr unsigned IDS_SAVE_NOT_FINISHED = 3121;     // errOpenFileWrite: the header and how it is read
constexpr unsigned IDS_SAVE_CANNOT_BE_UNDONE = 3122;  // errOpenCABFile: the header
constexpr unsigned IDS_NOT_IN_CABINET_FOLDERS = 3123;  // errFileMove: the name and what it is
