/*
 * Keeps the process's page transmission in one heap object, created on first use and never
 * deleted, so calls during static initialisation or exit find it valid.
 */
#include "page_hand_off.h"

#include <utility>

namespace tslib {
namespace {

PageTransmission& Bound() {
    static PageTransmission* transmission = new PageTransmission;
    return *transmission;
}

} // namespace

DWORD HandPageToTransmission(const PageCall& page) {
    const PageTransmission& transmission = Bound();
    return transmission ? transmission(page) : PAGE_NOT_SENT;
}

void BindPageTransmission(PageTransmission transmission) {
    Bound() = std::move(transmission);
}

} // namespace tslib
