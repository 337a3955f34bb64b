/*
 * Keeps a list of cleanup functions per thread and runs the calling thread's list in order of
 * registration.
 */
#include "temporary_objects.h"

#include <vector>

#include "fw_gdi.h"

namespace fwdetail {

namespace {

std::vector<void (*)()>& Freers() {
    // Each thread has its own list, so an idle pass leaves other threads' wrappers alone.
    thread_local std::vector<void (*)()> freers;
    return freers;
}

} // namespace

void AddTemporaryFreer(void (*freer)()) {
    Freers().push_back(freer);
}

void FreeTemporaries() {
    for (auto* freer : Freers()) {
        freer();
    }
}

} // namespace fwdetail

void AfxFreeTemporaryObjects() {
    fwdetail::FreeTemporaries();
}
