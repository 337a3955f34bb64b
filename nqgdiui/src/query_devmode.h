// The working DEVMODE of the capability queries and the despool check: the
// defaults and the caller's DEVMODE, without the printer's stored defaults.
#pragma once

#include <windows.h>

#include "paper_tables.h"

#include <memory>

namespace nqgdiui {

struct QueryDevmode {
    std::unique_ptr<DriverDevmode> dm;
    PaperTables* tables = nullptr;
    QueryDevmode() = default;
    QueryDevmode(const QueryDevmode&) = delete;
    QueryDevmode& operator=(const QueryDevmode&) = delete;
    ~QueryDevmode() { ReleasePaperTables(tables); }
};

// False when the block, the tables or the merge fail.
bool BuildQueryDevmode(HANDLE printer, const WCHAR* deviceName, const DEVMODEW* input,
                       QueryDevmode* out);

} // namespace nqgdiui
