/*
 * Checks small engine services: the last error, the local time, text conversion and FLOATOBJ
 * arithmetic. Each test sets its own state, and the time test puts back the real clock because the
 * fixed time is shared.
 */
#include "ts_engine.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(EngineMisc, LastErrorBelongsToTheThread) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    // Starts at 1 so that the expected 0 can only come from the new thread's own read.
    ULONG other = 1;
    std::thread([&] { other = EngGetLastError(); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
}

TEST(EngineMisc, LocalTimeCanBeFixed) {
    ENG_TIME_FIELDS fixed{2001, 2, 3, 4, 5, 6, 300, 6};
    tsengine::SetLocalTime(fixed);
    ENG_TIME_FIELDS t{};
    EngQueryLocalTime(&t);
    EXPECT_EQ(t.usYear, 2001);
    EXPECT_EQ(t.usMilliseconds, 300);
    tsengine::SetLocalTime(std::nullopt);
    EngQueryLocalTime(&t);
    EXPECT_GE(t.usYear, 2020);
    EXPECT_LT(t.usMilliseconds, 1000);
    EXPECT_GE(t.usMonth, 1);
}

TEST(EngineMisc, MultiByteToUnicodeStopsAtTheRoom) {
    WCHAR out[4] = {u'#', u'#', u'#', u'#'};
    ULONG bytes = 0;
    char text[] = "C:\\\xe9x";
    // The room is given in bytes, not characters: 6 bytes hold three of the five, and the fourth
    // element keeps its '#'.
    EngMultiByteToUnicodeN(out, 3 * sizeof(WCHAR), &bytes, text, 5);
    EXPECT_EQ(bytes, 6u);
    EXPECT_EQ(out[0], u'C');
    EXPECT_EQ(out[2], u'\\');
    EXPECT_EQ(out[3], u'#'); // nothing past the room, no terminator added
    EngMultiByteToUnicodeN(out, 8, &bytes, text + 3, 1);
    EXPECT_EQ(out[0], static_cast<WCHAR>(0xE9)); // bytes widen as Latin-1
}

TEST(EngineMisc, FloatObjRoundsToNearestAndTruncatesToLong) {
    struct Case {
        LONG value, mul, div, expected;
    } cases[] = {
        {3266, 300, 18432, 53},         // 53.157...
        {-3266, 300, 18432, -53},       // toward zero, not down
        {215900, 18432, 25400, 156672}, // 8.5 in: exact
        {18432, 600, 18432, 600},       {1, 1, 3, 0},
    };
    for (const Case& c : cases) {
        FLOATOBJ f;
        FLOATOBJ_SetLong(&f, c.value);
        FLOATOBJ_MulLong(&f, c.mul);
        FLOATOBJ_DivLong(&f, c.div);
        EXPECT_EQ(FLOATOBJ_GetLong(&f), c.expected) << c.value << "*" << c.mul << "/" << c.div;
    }
    FLOATOBJ a, b;
    FLOATOBJ_SetFloat(&a, 0.5f);
    FLOATOBJ_SetLong(&b, 1);
    FLOATOBJ_Add(&a, &b);
    EXPECT_FLOAT_EQ(FLOATOBJ_GetFloat(&a), 1.5f);
    EXPECT_TRUE(FLOATOBJ_GreaterThan(&a, &b));
    FLOATOBJ_Neg(&a);
    // The value is now -1.5, and the comparison is signed and keeps the fraction.
    EXPECT_TRUE(FLOATOBJ_LessThanLong(&a, -1));
    FLOATOBJ_SetLong(&a, 5);
    FLOATOBJ_DivLong(&a, 0); // infinite: saturates instead of overflowing
    EXPECT_EQ(FLOATOBJ_GetLong(&a), 0x7FFFFFFF);
}

} // namespace
