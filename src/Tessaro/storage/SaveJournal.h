// CSaveJournal: the text of a save's journal. A save appends one line per
// entry as it goes, then the plan line; the next save or open of the cabinet
// reads it back as outside data (it may come with a copied folder, or be
// planted): complete lines only, since a kill may cut the last one short, each
// exactly as a save writes it and naming only what a save of this cabinet
// writes (CCabinetFolders). A journal with anything else is refused whole:
// none of it is acted on.
#pragma once

#include "storage/CabinetFolders.h"
#include "storage/SaveCommit.h"

#include <vector>

class CSaveJournal {
public:
    using Entry = CSaveCommit::Entry;

    // Fields are separated by tabs and a line ends with a line feed: both,
    // the carriage return and the escape character '%' itself are written
    // as '%' and two hexadecimal digits in names, and nothing else is.
    static CString Line(const Entry& entry);
    static constexpr LPCSTR kPlanLine = "plan";

    struct Contents {
        // Each with the places its names reach (Entry::at).
        std::vector<Entry> entries;
        // The moves were planned whole.
        bool planned = false;
        // Why none of it may be acted on; empty when all of it may.
        CString refusal;
    };
    // The journal at path. Refused when it cannot be read either.
    static Contents Read(const CString& path, const CCabinetFolders& folders);

    // Whether a save of the cabinet in folders can have written entry; its
    // places (Entry::at) become the entries its names reach. why tells the
    // first name that is not the cabinet's, and what it is.
    static bool Check(Entry& entry, const CCabinetFolders& folders, CString& why);
};
