#include "EngineStrings.h"

#include "ErrorNumbers.h"

#include "platform/Module.h"

VN_STRING_TABLE(
    {errOpenCABFile, "Could not open CAB file: '%s'"},
    {errOutOfMemory, "Out of memory"},
    {errFileDoesNotExist, "Could not find file '%s'"},
    {errCompression, "Compression error #%d"},
    {errInitCompression, "Could not initialize compression engine"},
    {errOpenDestFile, "Could not open destination file: '%s'"},
    {errFatal, "Fatal error"},
    {errGeneral, "<<Specific error text depends on type of error>>"},
    {errCABCorrupted, "CAB file is corrupted"},
    {errFindCAB, "Could not find CAB file"},
    {errFindFileInCAB, "Could not find CAB file with file #%d"},
    {errInvalidArgument, "Invalid argument"},
    {errItemNotInCollection, "Item not found in the collection: '%s'"},
    {errItemCannotBeRemoved, "Item can't be removed from collection: '%s'"},
    {errItemAlreadyInCollection, "Item can't be added to collection: '%s'. Item with this name already exists in collection"},
    {errReferanceToItemNotInCAB, "Can't add reference to item that doesn't exist in CAB: '%s'"},
    {errPathIndexLimit, "The limit of 65535 paths used in CAB libary was exceeded"},
    {errMediaTooSmall, "Media too small. Could not fit '%s' on disk %d"},
    {errOpenHeaderFile, "Could not open HDR file: %s"},
    {errInternal, "Internal error in file %s, line: %d"},
    {errOpenFileRead, "Could not open file '%s' for reading"},
    {errOpenFileWrite, "Could not open file '%s' for writing"},
    {errFileMapping, "Could not create mapping of file '%s'"},
    {errFileCopy, "Could not copy file '%s' to '%s'"},
    {errFileMove, "Could not move file '%s' to '%s'"},
    {errAbort, "Build process aborted"},
    {IDS_ENLARGE_PAGE_FILE, "Try to enlarge page file"},
    {errQuickBuild, "Can not open quick build CAB files"},
    {errMediaPassword, "Invalid media password"},
    {errInvalidGUID, "Invalid GUID %d format"},
    {errGUIDReadOnly, "CAB GUID is read only"},
    {errMediaSize, "Unknown media size for media type %d"},
    {IDS_NO_SYSTEM_ERROR, " "},
    {errOpenLayout, "Could not load %s"},
    {errComponentPassword, "Invalid password for feature: %s"},
    {errComponentAccessDenied, "Access to feature(s) denied: %s"},
    {errIncompatibleCABVersion, "Incompatible version of CAB file"})

CString EngineString(UINT id) {
    const StringResource* entry = vnStringTableRegistration.Find(id);
    return entry ? CString(entry->text) : CString();
}
