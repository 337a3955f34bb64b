// The PJL code map, the status-byte table and the warning rule.
#include "coordination.h"
#include "printer_status.h"
#include "process_context.h"
#include "shared_flags.h"

#include <array>

namespace tslib {
namespace {

// Flag shorthands of the code map: A notice, P pauses, F fault, C0 may not clear.
constexpr StatusRow None(uint16_t s) {
    // The fields run: status, notice, pauses, fault, mayClear, four, deletes.
    return {s, false, false, false, true, false, false};
}
constexpr StatusRow A(uint16_t s) {
    return {s, true, false, false, true, false, false};
}
constexpr StatusRow AP(uint16_t s) {
    return {s, true, true, false, true, false, false};
}
constexpr StatusRow APF(uint16_t s) {
    return {s, true, true, true, true, false, false};
}
// With mayClear false, the paused wait does not keep asking the printer whether the condition has
// gone, except for model 68 outside raster mode.
constexpr StatusRow APC0(uint16_t s) {
    return {s, true, true, false, false, false, false};
}

// An exact code is looked up before the ranges in PjlCodeRow, so an entry here overrides its
// range: 30010 is quiet with status 0, though other codes of the 30000s fall to 210.
struct CodeEntry {
    uint16_t code;
    StatusRow row;
};

// Two rows are written out because the shorthands cannot express them: 10005 is the one that marks
// the job as deleted, and 40102 the one that sets the four flag. Each code appears once, so the
// order of the rows has no effect.
constexpr CodeEntry kCodes[] = {
    {10005, {0, false, false, false, true, false, true}},
    {10006, APC0(185)},
    {30010, None(0)},
    {30016, AP(214)},
    {30017, APC0(201)},
    {40000, None(199)},
    {40021, A(176)},
    {40022, A(180)},
    {40024, APF(210)},
    {40046, APF(210)},
    {40047, APF(210)},
    {40038, None(185)},
    {40079, None(177)},
    {40102, {4, true, true, false, false, true, false}},
    {40103, A(180)},
    {40104, A(2)},
    {50000, APF(196)},
    {50001, APF(191)},
    {50002, APF(192)},
    {50003, APF(194)},
    {50004, AP(64)},
    {50005, APF(64)},
    {50007, APF(210)},
    {50500, APF(210)},
    {50100, AP(96)},
    {50101, AP(194)},
    {50102, AP(195)},
    {50103, AP(198)},
    {50104, AP(217)},
    {50105, AP(189)},
    {50599, AP(182)},
    {10003, A(1)},
    {10004, A(1)},
    {10022, A(1)},
};

// One row of the byte table: the byte as the printer sends it, the status reported for it and the
// four flags as 0 or 1.
struct ByteEntry {
    uint16_t statusByte;
    uint16_t status;
    uint32_t notice, pauses, fault, mayClear;
};

// Searched from the top; the last row is taken for any byte that no row names.
constexpr std::array<ByteEntry, 24> kBinaryStatusTable{{
    {0, 0, 0, 0, 0, 1},     {199, 0, 0, 0, 0, 1},   {1, 1, 1, 0, 0, 1},
    {4, 4, 1, 1, 0, 0},     {176, 176, 1, 0, 0, 1}, {178, 4, 1, 1, 0, 0},
    {179, 180, 1, 0, 0, 1}, {180, 2, 1, 0, 0, 1},   {182, 182, 1, 0, 1, 1},
    {186, 185, 1, 1, 0, 0}, {197, 198, 1, 0, 0, 1}, {198, 198, 1, 0, 0, 1},
    {202, 217, 1, 0, 0, 1}, {203, 201, 1, 1, 0, 0}, {96, 96, 1, 1, 1, 0},
    {194, 194, 1, 1, 1, 0}, {195, 195, 1, 1, 1, 0}, {64, 64, 1, 1, 1, 0},
    {192, 192, 1, 1, 1, 0}, {191, 191, 1, 1, 1, 0}, {196, 196, 1, 1, 1, 0},
    {189, 189, 1, 1, 1, 0}, {208, 208, 1, 1, 1, 0}, {0xFFFF, 210, 1, 1, 1, 0},
}};

void StoreRow(SharedContext& ctx, const StatusRow& row) {
    ctx.statusNeedsNotice = row.notice ? 1 : 0;
    ctx.statusPausesJob = row.pauses ? 1 : 0;
    ctx.statusIsFault = row.fault ? 1 : 0;
    ctx.statusMayClear = row.mayClear ? 1 : 0;
    // Set but not cleared, so a later row without it does not lose a 4 that the status step has
    // yet to handle.
    if (row.four) {
        ctx.statusFourSeen = 1;
    }
}

} // namespace

// The range tests lean on their order, as each one assumes the earlier ones failed. So 10015 gives
// 1, 20000 gives 0, 35000 gives 210 as a fault, 42000 gives 210 without the fault flag, and an
// unlisted code from 50000 up is quiet.
StatusRow PjlCodeRow(uint16_t code) {
    for (const auto& entry : kCodes) {
        if (entry.code == code) {
            return entry.row;
        }
    }
    if (code >= 10013 && code <= 10020) {
        return A(1);
    }
    if (code < 30000) {
        return None(0);
    }
    if (code < 40000) {
        return APF(210);
    }
    // Has to stand before the test for codes under 50000, which would otherwise take 41105 and
    // report 210 instead of 50.
    if (code >= 41100 && code <= 41115) {
        return AP(50);
    }
    if (code < 50000) {
        return AP(210);
    }
    return None(0);
}

// The byte and the status often differ: 178 becomes 4, 179 becomes 180 and 180 becomes 2. A byte
// without a row, such as 5, ends as 210 with notice, pause and fault.
StatusRow BinaryStatusRow(uint16_t statusByte) {
    const ByteEntry* found = &kBinaryStatusTable.back();
    for (const auto& entry : kBinaryStatusTable) {
        if (entry.statusByte == statusByte) {
            found = &entry;
            break;
        }
    }
    // The four flag follows from the status, so both bytes 4 and 178 set it. A status byte does
    // not report a deleted job, hence the final false.
    StatusRow row{found->status,
                  found->notice != 0,
                  found->pauses != 0,
                  found->fault != 0,
                  found->mayClear != 0,
                  found->status == STATUS_FOUR,
                  false};
    return row;
}

// Besides returning the status, this stores the row's flags and remembers the code for the next
// "ask again".
uint16_t MapPjlStatusCode(uint16_t code) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return STATUS_NO_REPLY;
    }
    if (code == PJL_NO_REPLY) {
        // Silence is a fault worth a notice but does not pause the job. lastPjlCode is kept, so a
        // later "ask again" goes back to the last code the printer really gave.
        StoreRow(*ctx, {STATUS_NO_REPLY, true, false, true, true, false, false});
        return STATUS_NO_REPLY;
    }
    if (code == PJL_ASK_AGAIN) {
        // The printer gave nothing new, so the last code stands: after 40021 the status is 176
        // again.
        code = ctx->lastPjlCode;
        if (code == PJL_NO_REPLY || code == PJL_ASK_AGAIN) {
            code = INITIAL_PJL_CODE; // never stored, but a damaged context must not loop
        }
    }
    ctx->lastPjlCode = code;
    StatusRow row = PjlCodeRow(code);
    StoreRow(*ctx, row);
    // The printer deleted the job: only a job that is there can be deleting,
    // else an idle library would take itself for busy.
    uint32_t state = ReadOwnedFlag(OwnedFlag::JobState);
    // State 2 means deleting, and only states 1 and 3 may move to it.
    if (row.deletes && (state == 1 || state == 3)) {
        WriteOwnedFlag(OwnedFlag::JobState, 2);
    }
    return row.status;
}

// The statuses that ApplyWarningRule may hold back; the waits also let a job go on with them.
bool IsWarning(uint16_t status) {
    return status == 185 || status == 197 || status == 198 || status == 217;
}

uint16_t ApplyWarningRule(uint16_t status) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr || !IsWarning(status)) {
        return status;
    }
    // With warnings not armed, 217 is reported as STATUS_READY and its notice is dropped, so
    // callers act as if the printer had no complaint.
    if (LoadFlag(ctx->warningArmed) == 0) {
        ctx->statusNeedsNotice = 0;
        ctx->statusMayClear = 0;
        return STATUS_READY;
    }
    // The first warning passes and disarms the rest: a second 217 in the same job then takes the
    // branch above.
    if (LoadFlag(ctx->warningOncePerJob) != 0) {
        StoreFlag(ctx->warningArmed, 0);
    }
    return status;
}

} // namespace tslib
