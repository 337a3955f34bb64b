// The hives' store files in the root, read and replaced under a file lock.
#pragma once

#include "hive.h"

#include <functional>

namespace tsreg {

enum class Hive { ClassesRoot, CurrentUser, LocalMachine, Users };

// Runs read on the hive as stored, under a shared lock. A missing store file
// is an empty hive; a damaged one gives ERROR_REGISTRY_CORRUPT (and a message
// on stderr, once per hive and process) without calling read.
LONG ReadHive(Hive hive, const std::function<LONG(const Key& root)>& read);

// Runs edit on the hive under an exclusive lock and, when edit succeeds and
// sets changed, replaces the store file atomically. A damaged store file is
// first renamed to "<file>.damaged" (with a message on stderr) and the edit
// starts from an empty hive, so nothing is overwritten unseen.
LONG UpdateHive(Hive hive, const std::function<LONG(Key& root, bool& changed)>& edit);

} // namespace tsreg
