/*
 * Fills a table of function pointers by looking up each name in a module that is already loaded.
 * The table holds no reference to the module, so the pointers are good only while the module stays
 * loaded.
 */
#include "ts_library.h"

namespace tsncp {
namespace {

// Fn is deduced from the table member, so the cast follows that declaration. Nothing checks that
// the export really has this signature.
template <typename Fn> bool BindOne(HMODULE module, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
    return fn != nullptr;
}

} // namespace

BOOL TsLibrary::Bind(HMODULE module) {
    if (module == nullptr) {
        return FALSE;
    }
    // The single & evaluates every operand, where && would stop at the first missing export. After
    // a FALSE result the exports that were found are therefore bound and the others are null.
    const bool all = BindOne(module, "TSLibGetMsg", TSLibGetMsg) &
                     BindOne(module, "GetJobSourceAndSize", GetJobSourceAndSize) &
                     BindOne(module, "SetHandle", SetHandle) &
                     BindOne(module, "GetTSFWDirPath", GetTSFWDirPath) &
                     BindOne(module, "SPOOLER_IsGDIFile", SPOOLER_IsGDIFile) &
                     BindOne(module, "SPOOLER_GetGDIPage", SPOOLER_GetGDIPage) &
                     BindOne(module, "SPOOLER_GDIPrintAPage", SPOOLER_GDIPrintAPage) &
                     BindOne(module, "SPOOLER_StartDoc", SPOOLER_StartDoc) &
                     BindOne(module, "SPOOLER_EndDoc", SPOOLER_EndDoc) &
                     BindOne(module, "PausePrinter", PausePrinter) &
                     BindOne(module, "ResumePrinter", ResumePrinter) &
                     BindOne(module, "DeletePrintJob", DeletePrintJob) &
                     BindOne(module, "SPOOLER_GetGDITitle", SPOOLER_GetGDITitle) &
                     BindOne(module, "JobRes2PrtCap", JobRes2PrtCap) &
                     BindOne(module, "AcquireAJobID", AcquireAJobID) &
                     BindOne(module, "GetUniqueFileName", GetUniqueFileName) &
                     BindOne(module, "SPOOLER_GetLocalPrinterID", SPOOLER_GetLocalPrinterID) &
                     BindOne(module, "GetPrinterType", GetPrinterType);
    return all ? TRUE : FALSE;
}

} // namespace tsncp
