/*
 * Answers the spooler's question whether a job's DEVMODE can be printed. The entry point builds a
 * query DEVMODE with its paper tables, and the check then looks at the form, the paper source and
 * the two-sided paper size, in that order. A return at one step skips the later ones.
 */
#include "despool_check.h"

#include "query_devmode.h"
#include "spooler_forms.h"
#include "ui_messages.h"

namespace nqgdiui {
namespace {

constexpr int MSG_TWO_SIDED_PAPER = 14;

} // namespace

BOOL CheckJobDevmode(HANDLE printer, DriverDevmode* dm, const PaperTables& t) {
    MatchedForm form;
    const int match = MatchSpoolerForm(printer, &dm->dmPublic, &form);
    WORD index;
    if (match == FORM_CUSTOM_SIZE)
        return FindDriverPaper(t, form, &index);
    if (match != FORM_MATCHED)
        return FALSE;
    const DEVMODEW& d = dm->dmPublic;
    if ((d.dmFields & DM_DEFAULTSOURCE) && d.dmDefaultSource != 0) {
        if (d.dmDefaultSource == DMBIN_MANUAL)
            return FindDriverPaper(t, form, &index);
        if (!FindDriverBin(t, d.dmDefaultSource, &index))
            return TRUE;
    }
    const PrivateDevmode& p = dm->dmPrivate;
    // A spooled two-sided job that gets this far passes only on Letter, Legal or A4; another size
    // shows the message and is refused.
    if (p.dwSpoolJob != 0 && (p.wTwoSided & PDM_TWOSIDED_ON) && d.dmPaperSize != DMPAPER_LETTER &&
        d.dmPaperSize != DMPAPER_LEGAL && d.dmPaperSize != DMPAPER_A4) {
        ShowUiMessage(MSG_TWO_SIDED_PAPER);
        return FALSE;
    }
    return TRUE;
}

} // namespace nqgdiui

using namespace nqgdiui;

extern "C" BOOL WINAPI DevQueryPrintEx(DEVQUERYPRINT_INFO* pDQPInfo) {
    if (pDQPInfo == nullptr)
        return FALSE;
    if (pDQPInfo->pDevMode == nullptr)
        return TRUE;
    QueryDevmode q;
    if (!BuildQueryDevmode(pDQPInfo->hPrinter, nullptr, pDQPInfo->pDevMode, &q))
        return FALSE;
    return CheckJobDevmode(pDQPInfo->hPrinter, q.dm.get(), *q.tables);
}
