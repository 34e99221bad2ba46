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
constexpr unsigned IDS_CABINET_FILE = 3102;       // errInvalidArgument: a cabinet's own file
constexpr unsigned IDS_NOT_A_FOLDER = 3103;       // errInvalidArgument: a link or file on a destination's way
constexpr unsigned IDS_DUPLICATE_DIFFERS = 3104;  // errCABCorrupted: a duplicate unlike its data's file
