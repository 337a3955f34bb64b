// The driver's papers and the spooler's forms database: matching a DEVMODE
// to a form, the driver paper of a form, and the driver's own sizes added as
// printer forms.
#pragma once

#include <windows.h>

#include "paper_tables.h"

#include <memory>

namespace nqgdiui {

struct MatchedForm {
    FORM_INFO_1W form; // pName points at name
    WCHAR name[PAPER_NAME_CHARS];
};

enum FormMatch { FORM_MATCHED = 0, FORM_CUSTOM_SIZE = 1, FORM_NONE = 2 };

std::unique_ptr<BYTE[]> EnumSpoolerForms(HANDLE printer, DWORD* count);
// On a match the DEVMODE takes the form's size, position and name.
int MatchSpoolerForm(HANDLE printer, DEVMODEW* dm, MatchedForm* matched);
BOOL FindDriverPaper(const PaperTables& tables, const MatchedForm& form, WORD* index);
void AddDriverForms(HANDLE printer, const PaperTables& tables);
void UpgradeDriverForms(HANDLE printer, const PaperTables& tables);

} // namespace nqgdiui
