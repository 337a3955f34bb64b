// The turn flags jobState, jobLock and portBusy with the process that set them.
#include "coordination.h"
#include "process_context.h"
#include "process_stamp.h"
#include "shared_flags.h"

#include <atomic>

namespace tslib {
namespace {

// Both pointers lead into the shared record, so writes through them are seen by the other
// processes.
struct FlagWords {
    uint32_t* flag;
    ProcessStamp* owner;
};

FlagWords Words(SharedContext& ctx, OwnedFlag which) {
    switch (which) {
    case OwnedFlag::JobState:
        return {&ctx.jobState, &ctx.coordination.jobStateOwner};
    case OwnedFlag::JobLock:
        return {&ctx.jobLock, &ctx.coordination.jobLockOwner};
    case OwnedFlag::PortBusy:
    default:
        return {&ctx.portBusy, &ctx.coordination.portBusyOwner};
    }
}

ProcessStamp LoadOwner(ProcessStamp& owner) {
    return {LoadFlag(owner.pid), LoadFlag(owner.start)};
}

void StoreOwner(ProcessStamp& owner, ProcessStamp value) {
    // The pid is stored last because a pid of 0 means no owner; the start time it is checked
    // against should be there first.
    StoreFlag(owner.start, value.start);
    StoreFlag(owner.pid, value.pid);
}

} // namespace

uint32_t ReadOwnedFlag(OwnedFlag which) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    FlagWords words = Words(*ctx, which);
    uint32_t value = LoadFlag(*words.flag);
    if (value == 0) {
        return 0;
    }
    ProcessStamp owner = LoadOwner(*words.owner);
    // A flag written without an owner (plain code) is taken as it stands.
    if (owner.pid == 0 || StampAlive(owner)) {
        return value;
    }
    std::atomic_ref<uint32_t> flag(*words.flag);
    // The flag is cleared only if it still holds the value judged above, since another process may
    // have changed it meanwhile.
    uint32_t expected = value;
    if (flag.compare_exchange_strong(expected, 0)) {
        StoreOwner(*words.owner, {});
        if (which == OwnedFlag::JobState) {
            StoreFlag(ctx->activeJobKind, 0);
        }
        return 0;
    }
    // Another process got there first. If it cleared the flag, that is the answer; if it wrote a
    // new value, say 3 in place of 1, that value is judged again with its own owner.
    return expected == 0 ? 0 : ReadOwnedFlag(which);
}

void WriteOwnedFlag(OwnedFlag which, uint32_t value) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return;
    }
    FlagWords words = Words(*ctx, which);
    if (value == 0) {
        // The flag goes first: if the process ended between the two steps the other way round, a
        // set flag without an owner would remain, and ReadOwnedFlag would accept it.
        StoreFlag(*words.flag, 0);
        StoreOwner(*words.owner, {});
        return;
    }
    ProcessStamp owner = LoadOwner(*words.owner);
    // When the display pauses a job, the state goes from 1 to 3 but the printing process stays the
    // owner. A clear, ownerless or abandoned flag gets this process, stored before the flag
    // itself.
    if (LoadFlag(*words.flag) == 0 || !StampAlive(owner)) {
        StoreOwner(*words.owner, SelfStamp());
    }
    StoreFlag(*words.flag, value);
}

} // namespace tslib
