/*
 * Moves a session's settings to where they last: the caller's output DEVMODE, the UI data file and
 * the printer's own data. Applying a document sheet copies to the output first and then saves from
 * it, while a device sheet has no header and writes the working settings directly.
 */
#include "settings_save.h"

#include "devmode_convert.h"
#include "devmode_storage.h"

namespace nqgdiui {

BOOL SaveSessionSettings(UiSession& s, DEVMODEW* output) {
    PrivateDevmode part;
    if (output != nullptr && output->dmSize <= PDM_PUBLIC_SIZE && ReadPrivatePart(output, &part)) {
        part.dwPrivDATA = PDM_PRIVDATA_UI;
        WritePrivatePart(output, part);
        return WriteUiDataFile(output, *s.tables);
    }
    s.working.dmPrivate.dwPrivDATA = PDM_PRIVDATA_UI;
    return WriteUiDataFile(&s.working.dmPublic, *s.tables);
}

BOOL CopySessionOutput(UiSession& s, DWORD modeMask) {
    DOCUMENTPROPERTYHEADER* h = s.documentHeader;
    if (h == nullptr || h->pdmOut == nullptr || (h->fMode & modeMask) == 0)
        return FALSE;
    // An input that is not a valid driver DEVMODE is treated as absent.
    const DEVMODEW* input = IsValidDriverDevmode(h->pdmIn) ? h->pdmIn : nullptr;
    return CopyDevmodeToOutput(&s.working, input, h->pdmOut);
}

BOOL ApplySettings(UiSession& s) {
    DOCUMENTPROPERTYHEADER* h = s.documentHeader;
    if (h == nullptr) {
        // A device-level apply: these settings become the printer's defaults.
        s.working.dmPrivate.dwPrivDATA = PDM_PRIVDATA_UI;
        if (!WriteUiDataFile(&s.working.dmPublic, *s.tables))
            return FALSE;
        // InitDocumentSheet reads this flag: 1 is one of its conditions for using the stored
        // defaults alone.
        const BOOL flag = WriteDevFlag(s.printer, 1);
        const BOOL data = WriteDevmodeData(s.printer, &s.working.dmPrivate, PDM_DRIVER_EXTRA);
        return flag && data;
    }
    const BOOL filled = CopySessionOutput(s, DM_UPDATE | DM_COPY | DM_USER_DEFAULT);
    if (h->pdmOut == nullptr)
        return FALSE;
    // Both the save and the flag always run; the apply holds only when both did.
    const BOOL saved = SaveSessionSettings(s, filled ? h->pdmOut : nullptr);
    const BOOL cleared = WriteDevFlag(s.printer, 0);
    BOOL result = saved && cleared;
    // An exact match: further mode bits leave the printer's defaults alone.
    if (result && h->fMode == (DM_PROMPT | DM_USER_DEFAULT)) {
        PrivateDevmode part;
        const void* data = &s.working.dmPrivate;
        // Prefers the private part as it reached the output, falling back to the working one.
        if (filled && ReadPrivatePart(h->pdmOut, &part))
            data = &part;
        const BOOL flag = WriteDevFlag(s.printer, 1);
        const BOOL stored = WriteDevmodeData(s.printer, data, PDM_DRIVER_EXTRA);
        result = flag && stored;
    }
    // The host hears of success alone.
    if (result && s.sheetCallback != nullptr)
        s.sheetCallback(s.sheetHandle, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
    return result;
}

} // namespace nqgdiui
