// FLOATOBJ: an IEEE double in the object's 8 bytes. Operations round to
// nearest (the double arithmetic); FLOATOBJ_GetLong truncates toward zero and
// saturates at the LONG range; FLOATOBJ_GetFloat gives the nearest float.
#include "winddi.h"

#include <cmath>
#include <cstring>
#include <limits>

// Get and Set copy sizeof(double) bytes; with a smaller object Set would write past its end.
static_assert(sizeof(FLOATOBJ) == sizeof(double));

namespace {

double Get(const FLOATOBJ* pf) {
    double d;
    // A byte copy reads the double without a pointer cast, which would break the aliasing rules.
    std::memcpy(&d, pf, sizeof d);
    return d;
}

void Set(FLOATOBJ* pf, double d) {
    std::memcpy(pf, &d, sizeof d);
}

} // namespace

extern "C" {

VOID APIENTRY FLOATOBJ_SetFloat(PFLOATOBJ pf, FLOATL f) {
    Set(pf, f);
}
VOID APIENTRY FLOATOBJ_SetLong(PFLOATOBJ pf, LONG l) {
    // A 32-bit LONG fits a double exactly, so nothing is rounded here.
    Set(pf, l);
}
FLOATL APIENTRY FLOATOBJ_GetFloat(PFLOATOBJ pf) {
    return static_cast<FLOATL>(Get(pf));
}

LONG APIENTRY FLOATOBJ_GetLong(PFLOATOBJ pf) {
    double d = std::trunc(Get(pf));
    // NaN has to be caught first: it fails both range tests below, and casting it to an integer is
    // undefined.
    if (std::isnan(d)) {
        return 0;
    }
    // The limits are tested before the cast, which is undefined out of range. A value of 3e9 gives
    // 2147483647, and infinities end at the limits too.
    if (d >= static_cast<double>(std::numeric_limits<LONG>::max())) {
        return std::numeric_limits<LONG>::max();
    }
    if (d <= static_cast<double>(std::numeric_limits<LONG>::min())) {
        return std::numeric_limits<LONG>::min();
    }
    return static_cast<LONG>(d);
}

VOID APIENTRY FLOATOBJ_AddFloat(PFLOATOBJ pf, FLOATL f) {
    // The float is widened first, so the sum keeps double precision.
    Set(pf, Get(pf) + f);
}
VOID APIENTRY FLOATOBJ_AddLong(PFLOATOBJ pf, LONG l) {
    Set(pf, Get(pf) + l);
}
VOID APIENTRY FLOATOBJ_Add(PFLOATOBJ pf, PFLOATOBJ pf1) {
    // Both operands are read before the result is stored, so pf and pf1 may be the same object.
    Set(pf, Get(pf) + Get(pf1));
}
VOID APIENTRY FLOATOBJ_SubFloat(PFLOATOBJ pf, FLOATL f) {
    Set(pf, Get(pf) - f);
}
VOID APIENTRY FLOATOBJ_SubLong(PFLOATOBJ pf, LONG l) {
    Set(pf, Get(pf) - l);
}
VOID APIENTRY FLOATOBJ_Sub(PFLOATOBJ pf, PFLOATOBJ pf1) {
    Set(pf, Get(pf) - Get(pf1));
}
VOID APIENTRY FLOATOBJ_MulFloat(PFLOATOBJ pf, FLOATL f) {
    Set(pf, Get(pf) * f);
}
VOID APIENTRY FLOATOBJ_MulLong(PFLOATOBJ pf, LONG l) {
    Set(pf, Get(pf) * l);
}
VOID APIENTRY FLOATOBJ_Mul(PFLOATOBJ pf, PFLOATOBJ pf1) {
    Set(pf, Get(pf) * Get(pf1));
}
VOID APIENTRY FLOATOBJ_DivFloat(PFLOATOBJ pf, FLOATL f) {
    Set(pf, Get(pf) / f);
}
VOID APIENTRY FLOATOBJ_DivLong(PFLOATOBJ pf, LONG l) {
    // The LONG becomes a double, so 1 divided by 2 gives 0.5. A zero divisor gives an infinity or
    // NaN by the IEEE rules.
    Set(pf, Get(pf) / l);
}
VOID APIENTRY FLOATOBJ_Div(PFLOATOBJ pf, PFLOATOBJ pf1) {
    Set(pf, Get(pf) / Get(pf1));
}
VOID APIENTRY FLOATOBJ_Neg(PFLOATOBJ pf) {
    Set(pf, -Get(pf));
}
BOOL APIENTRY FLOATOBJ_EqualLong(PFLOATOBJ pf, LONG l) {
    return Get(pf) == l;
}
BOOL APIENTRY FLOATOBJ_GreaterThanLong(PFLOATOBJ pf, LONG l) {
    return Get(pf) > l;
}
BOOL APIENTRY FLOATOBJ_LessThanLong(PFLOATOBJ pf, LONG l) {
    return Get(pf) < l;
}
BOOL APIENTRY FLOATOBJ_Equal(PFLOATOBJ pf, PFLOATOBJ pf1) {
    // NaN is unequal even to itself, so this can be false for one object passed twice.
    return Get(pf) == Get(pf1);
}
BOOL APIENTRY FLOATOBJ_GreaterThan(PFLOATOBJ pf, PFLOATOBJ pf1) {
    return Get(pf) > Get(pf1);
}
BOOL APIENTRY FLOATOBJ_LessThan(PFLOATOBJ pf, PFLOATOBJ pf1) {
    return Get(pf) < Get(pf1);
}

} // extern "C"
