#include "EngineStrings.h"

#include "ErrorNumbers.h"
#include "ReportStrings.h"

#include "platform/Module.h"

#include <algorithm>
#include <iterator>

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
    {IDS_INVALID_ARGUMENT, "Invalid argument to %s: %s"},
    {IDS_CANNOT_WRITE, "Cannot write '%s': %s"},
    {IDS_CANNOT_READ, "Cannot read '%s': %s"},
    {IDS_JOURNAL_REFUSED,
     "The journal '%s' of an unfinished save was left as it is: %s. The cabinet is neither read nor saved until that save is finished: open it through the folders the journal names, or by hand put each '.<name>.cab-old' file back at its name (for a '.cab-journal') or delete it (for a '.cab-done'), and only then remove the journal"},
    {IDS_SAVE_NOT_FINISHED,
     "An unfinished save of '%s' was left as it is: this user may not write its folder or its lock file to finish it. The cabinet is read as %s"},
    {IDS_SAVE_CANNOT_BE_UNDONE,
     "Cannot read '%s': a save of it was cut short after it had moved files into place, and this user may not write its folder or its lock file to put the old ones back. Open it as a user who may"},
    {IDS_NOT_IN_CABINET_FOLDERS, "Cannot save to '%s', which names %s: a save moves files only within the cabinet's own folders"},
    {IDS_CABINET_FILE, "Invalid argument: '%s' is '%s', one of a cabinet's own files"},
    {IDS_NOT_A_FOLDER, "Invalid argument: '%s' leads through '%s', which is a symbolic link or no folder"},
    {IDS_DUPLICATE_DIFFERS, "CAB file is corrupted: file #%d '%s' shares the data of file #%d, whose size or digest differs from its own"},
    {errItemNotInCollection, "Item not found in the collection: '%s'"},
    {IDS_NO_CABINET, "The object belongs to no cabinet: its cabinet is gone, or the object was removed from it"},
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
    {IDS_DEFAULT_ENGINE_URL, "http://www.vantrel.com/tessaro/"},
    {errOpenLayout, "Could not load %s"},
    {errComponentPassword, "Invalid password for feature: %s"},
    {errComponentAccessDenied, "Access to feature(s) denied: %s"},
    {errIncompatibleCABVersion, "Incompatible version of CAB file"},
    {IDS_REPORT_FEATURE_COUNT, "\t\tFeatures:  \t\t\t%10d\r\n"},
    {IDS_REPORT_COMPONENT_COUNT, "\t\tComponents:\t\t\t%10d\r\n"},
    {IDS_REPORT_FILE_COUNT, "\t\tNumber of Files:\t\t%10d\r\n"},
    {IDS_REPORT_FEATURE, "\r\n*%s*\r\n"},
    {IDS_REPORT_COMPONENT_REFS_TITLE, "\r\n\t\tComponent\r\n\t\t------------------------------------------------------\r\n"},
    {IDS_REPORT_REFERENCE, "\t\t%s\r\n"},
    {IDS_REPORT_COMPONENT, "\r\n>%s<\r\n\r\n"},
    {IDS_REPORT_FEATURE_REFS_TITLE, "\r\n\t\tFeature\r\n\t\t------------------------------------------------------\r\n"},
    {IDS_REPORT_FILES_SIZE, "\t\tSize of Files:   \t\t%14I64d\r\n"},
    {IDS_REPORT_LIBRARY_SIZE, "\t\tSize in Library:\t\t%14I64d\r\n"},
    {IDS_REPORT_FILES_TITLE,
     "\r\n\r\n\t\tFile                                                    Date        Time         Size         Version            Attributes    MD5                                     Source file\r\n\t\t------------------------------------------------------  ----------  -----------  -----------  -----------------  ------------  --------------------------------------  ------------------------------------------------\r\n"},
    {IDS_REPORT_FILE, "\t\t%-56s%-10s%13s%13I64d  %-19s%-14s%-40s%s\r\n"},
    {IDS_REPORT_FEATURES_TITLE,
     "\r\n\r\n//////////////////////////////////////////////////////////////////////\r\n///////////////////////////// Features ///////////////////////////////\r\n"
     "//////////////////////////////////////////////////////////////////////\r\n"},
    {IDS_REPORT_COMPONENTS_TITLE,
     "\r\n\r\n//////////////////////////////////////////////////////////////////////\r\n///////////////////////////// Components ////////////////////////////\r\n"
     "//////////////////////////////////////////////////////////////////////\r\n"},
    {IDS_REPORT_SUMMARY_TITLE,
     "//////////////////////////////////////////////////////////////////////\r\n/////////////////////////////// Summary //////////////////////////////\r\n"
     "//////////////////////////////////////////////////////////////////////\r\n\r\n"})

// The entries themselves are there before any code of the module runs (the
// type library describes the error numbers with them while it loads); their
// registration is made later.
CString EngineString(UINT id) {
    const auto end = std::end(vnStringTableEntries);
    const auto* entry = std::find_if(std::begin(vnStringTableEntries), end,
                                     [id](const StringResource& candidate) { return candidate.id == id; });
    return entry != end ? CString(entry->text) : CString();
}
