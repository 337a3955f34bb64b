// The handles of this process: each names a hive, a key path in it and the access it was opened
// with.
#pragma once

#include "hive_store.h"
#include "winreg.h"

#include <optional>
#include <string>
#include <vector>

namespace tsreg {

struct OpenKey {
    Hive hive;
    std::vector<std::string> path; // from the hive's root
    REGSAM access;
};

// The key a handle names: one of ours or a predefined key (the hive's root, all access).
std::optional<OpenKey> LookupHandle(HKEY key);
bool IsPredefined(HKEY key);
HKEY NewHandle(OpenKey key);
// False when the handle is not one of ours.
bool CloseHandle(HKEY key);

} // namespace tsreg
