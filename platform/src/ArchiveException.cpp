/*
 * Turns an archive failure's cause number and file name into message text, and throws it by value
 * as a C++ exception. The cause is a direct index into the table of texts, so their order must
 * match the cause constants.
 */
#include "platform/ArchiveException.h"

namespace {

// The framework's texts; %1 is the file's name.
constexpr const char* causeTexts[] = {
    "No error occurred.",
    "An unexpected error occurred while reading %1.",
    "Tried to write to %1 while reading it.",
    "An attempt was made to read %1 past its end.",
    "Tried to read from %1 while writing it.",
    "%1 has an incorrect format.",
    "%1 contains an unexpected object.",
    "%1 contains an incorrect schema.",
};

}  // namespace

CArchiveException::CArchiveException(int cause, LPCSTR fileName)
    : m_cause(cause), m_strFileName(fileName ? fileName : "") {}

BOOL CArchiveException::GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    // A cause outside none to badSchema takes the generic text, so it never indexes past the
    // table.
    const bool known = m_cause >= none && m_cause <= badSchema;
    CString message = known ? causeTexts[m_cause] : causeTexts[genericException];
    message.Replace("%1", m_strFileName.IsEmpty() ? "an unnamed file" : static_cast<LPCSTR>(m_strFileName));
    return CopyMessage(message, text, maxLength);
}

void AfxThrowArchiveException(int cause, LPCSTR fileName) { throw CArchiveException(cause, fileName); }
