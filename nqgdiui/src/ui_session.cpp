/*
 * Builds the state of one driver UI call: a private heap holds the session and its driver name,
 * and the working DEVMODE is put together in layers. Driver defaults come first, then the queue's
 * DEVMODE with the stored printer data, then the caller's DEVMODE if valid, and last the matching
 * form. The paper tables must be loaded before these, since the defaults and both merges take
 * them. Creation returns null if the heap, tables, printer info or name cannot be had.
 */
#include "ui_session.h"

#include "devmode_convert.h"
#include "devmode_defaults.h"
#include "devmode_merge.h"
#include "devmode_storage.h"
#include "printer_info.h"
#include "spooler_forms.h"
#include "text_copy.h"

#include <cstring>
#include <new>
#include <string_view>

namespace nqgdiui {

DWORD QueueFlagBits(const PRINTER_INFO_2W& info) {
    DWORD bits = PDM_FLAG_THROUGH_UI;
    if (StartsWithBackslashes(info.pPortName) && IsListedNetPort(info.pPortName))
        bits |= PDM_FLAG_LISTED_PORT;
    // Leading backslashes in the printer name are not enough: the queue must also name a server or
    // have a port that starts with backslashes.
    if (StartsWithBackslashes(info.pPrinterName) &&
        ((info.pServerName != nullptr && info.pServerName[0] != 0) ||
         StartsWithBackslashes(info.pPortName)))
        bits |= PDM_FLAG_REMOTE;
    if (info.pDatatype != nullptr && std::u16string_view(info.pDatatype) == u"RAW")
        bits |= PDM_FLAG_RAW;
    return bits;
}

UiSession* CreateUiSession(HANDLE printer, const DEVMODEW* callerDevmode) {
    HANDLE heap = HeapCreate(0, 8192, 0);
    if (heap == nullptr)
        return nullptr;
    void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(UiSession));
    if (block == nullptr) {
        HeapDestroy(heap);
        return nullptr;
    }
    auto* s = new (block) UiSession{};
    s->self = s->selfCheck = s;
    s->printer = printer;
    s->heap = heap;
    s->mayChange = TRUE;

    s->tables = LoadPaperTables(printer, &s->working, TRUE);
    auto info = s->tables != nullptr ? GetPrinterInfo(printer) : nullptr;
    const size_t nameChars = info && info->pDriverName ? WideLength(info->pDriverName, 1024) : 0;
    if (info)
        s->driverName =
            static_cast<WCHAR*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, (nameChars + 1) * sizeof(WCHAR)));
    if (!info || s->driverName == nullptr) {
        DestroyUiSession(s);
        return nullptr;
    }
    if (nameChars > 0)
        std::memcpy(s->driverName, info->pDriverName, nameChars * sizeof(WCHAR));

    const DWORD bits = QueueFlagBits(*info);
    InitPublicDevmode(&s->working, s->driverName, *s->tables, DefaultPaperIsA4());

    // The queue's DEVMODE, in this driver's sizes (a queue without one
    // stands on the defaults), with the printer's stored defaults.
    auto* queue = new (std::nothrow) DriverDevmode(s->working);
    // Without memory for this copy the queue's settings are left out and the session still opens
    // on the defaults.
    if (queue != nullptr) {
        if (info->pDevMode != nullptr)
            CopyConvertDevmode(info->pDevMode, &queue->dmPublic);
        TerminatePrivateStrings(queue->dmPrivate);
        ApplyStoredDevmodeData(printer, queue);
        // Of the stored flags only the masked bits survive; the queue bits are set afresh from
        // what the spooler reports now.
        queue->dmPrivate.dwFlags = (queue->dmPrivate.dwFlags & PDM_FLAG_SESSION_KEEP_MASK) | bits;
        MergeDevmode(&s->working, &queue->dmPublic, *s->tables, printer);
        delete queue;
    }
    if (IsValidDriverDevmode(callerDevmode))
        MergeDevmode(&s->working, callerDevmode, *s->tables, printer);

    MatchedForm form;
    // The match itself is dropped; the call is made for what it writes to the working DEVMODE.
    MatchSpoolerForm(printer, &s->working.dmPublic, &form);
    AddDriverForms(printer, *s->tables);
    return s;
}

void DestroyUiSession(UiSession* s) {
    if (s == nullptr)
        return;
    if (s->resourceLibrary != nullptr)
        FreeLibrary(s->resourceLibrary);
    if (s->commonControls != nullptr)
        FreeLibrary(s->commonControls);
    ReleasePaperTables(s->tables);
    // The session lies in this heap, so the handle is read out before the memory goes.
    HANDLE heap = s->heap;
    s->self = s->selfCheck = nullptr;
    HeapDestroy(heap);
}

bool IsValidUiSession(const UiSession* s) {
    return s != nullptr && s->self == s && s->selfCheck == s;
}

} // namespace nqgdiui
