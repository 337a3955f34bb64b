/*
 * Builds a working DEVMODE in layers: driver block, paper tables, public defaults, then the
 * caller's input merged over them. After a failure, whatever was acquired stays in the result for
 * its destructor to release.
 */
#include "query_devmode.h"

#include "devmode_defaults.h"
#include "devmode_merge.h"

#include <new>

namespace nqgdiui {

bool BuildQueryDevmode(HANDLE printer, const WCHAR* deviceName, const DEVMODEW* input,
                       QueryDevmode* out) {
    out->dm.reset(new (std::nothrow) DriverDevmode{});
    if (!out->dm)
        return false;
    out->tables = LoadPaperTables(printer, out->dm.get(), TRUE);
    if (out->tables == nullptr)
        return false;
    InitPublicDevmode(out->dm.get(), deviceName, *out->tables, DefaultPaperIsA4());
    return MergeDevmode(out->dm.get(), input, *out->tables, printer) != FALSE;
}

} // namespace nqgdiui
