// What each condition means to the printer and how each model reports it.
#pragma once

#include "emulator.h"

namespace emulator {

struct FaultInfo {
    FaultKind kind;
    std::string_view name;
    uint16_t pjlCode;   // 0: not a reported condition
    int statusByte;     // -1: not a reported condition
    bool stallsEngine;  // pages do not come out while it lasts
    bool clearsNoError; // the status register's no-error bit (0x08) reads 0
    bool paperEnd;      // the paper-end bit (0x20) reads 1
    bool deselects;     // the selected bit (0x10) reads 0
    bool losesPages;    // pages held in the printer are dropped; the host sends them again
    uint32_t defaultArg;
};

const FaultInfo& InfoOf(FaultKind kind);
// Reported conditions, most important first.
std::span<const FaultKind> ConditionsByPriority();

} // namespace emulator
