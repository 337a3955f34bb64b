/*
 * Checks the driver's escapes: which ones it reports, how it sets the copy count, its technology
 * string, and which calls need a real device. The first two tests go through an enabled device,
 * the last calls DrvEscape directly with an empty surface or none.
 */
#include "driver_fixture.h"

#include <cstring>

namespace {

using namespace tsgdi;

using DriverEscape = DriverRoot;

TEST_F(DriverEscape, EscapeTable) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    struct Case {
        ULONG esc;
        ULONG in; // the ULONG at pvIn
        ULONG cjIn;
        ULONG result;
        ULONG copies; // cCopies afterwards
    } cases[] = {
        {QUERYESCSUPPORT, SETCOPYCOUNT, 4, 99, 1},
        {QUERYESCSUPPORT, QUERYESCSUPPORT, 4, 1, 1},
        {QUERYESCSUPPORT, PASSTHROUGH, 4, 1, 1},
        {QUERYESCSUPPORT, GETTECHNOLOGY, 4, 1, 1},
        {QUERYESCSUPPORT, 0x7FFFFFFD, 4, 1, 1},
        {QUERYESCSUPPORT, 0x7FFFFFFF, 4, 1, 1},
        {QUERYESCSUPPORT, 21, 4, 0, 1},
        {QUERYESCSUPPORT, SETCOPYCOUNT, 3, 0, 1}, // short input counts as absent
        {SETCOPYCOUNT, 0, 4, 1, 1},
        {SETCOPYCOUNT, 150, 4, 1, 99},
        {SETCOPYCOUNT, 7, 4, 1, 7},
        {SETCOPYCOUNT, 9, 2, 0, 7},
        {PASSTHROUGH, 0, 4, 0, 7},
        {0x7FFFFFFE, 0, 4, 0, 7},
        {4000, 0, 4, 0, 7},
    };
    // The rows share one device and depend on their order: 150 is cut to 99, then 7 replaces it,
    // and the refused rows after that must leave 7 in place. A count of 0 becomes 1.
    for (const Case& c : cases) {
        ULONG in = c.in;
        // Lies outside the accepted counts of 1 to 99, so a match below proves that the driver
        // wrote it.
        ULONG out = 0xFFFF;
        EXPECT_EQ(device->Escape(c.esc, c.cjIn, &in, sizeof out, &out), c.result)
            << c.esc << " " << c.in;
        EXPECT_EQ(Pdev(*device)->cCopies, c.copies);
        if (c.esc == SETCOPYCOUNT && c.result == 1) {
            EXPECT_EQ(out, c.copies); // the value set
        }
    }
}

TEST_F(DriverEscape, GetTechnology) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    char out[16];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(device->Escape(GETTECHNOLOGY, 0, nullptr, 10, out), 1u);
    // Nine letters and the terminating zero make 10 bytes. The '#' fill shows that the zero came
    // from the driver.
    EXPECT_EQ(std::string(out, 10), std::string("Tessaline\0", 10));
    // Cleared so that the error read below can only come from the call that is one byte short.
    EngSetLastError(0);
    EXPECT_EQ(device->Escape(GETTECHNOLOGY, 0, nullptr, 9, out), 0u);
    EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(device->Escape(GETTECHNOLOGY, 0, nullptr, 10, nullptr), 0u);
}

TEST_F(DriverEscape, DeviceEscapesNeedAValidPdev) {
    SURFOBJ so{};
    ULONG in = 5;
    // The input is a full-length, valid count, so the zero result is due to the surface, whose
    // dhpdev is null.
    EXPECT_EQ(DrvEscape(&so, SETCOPYCOUNT, 4, &in, 0, nullptr), 0u);
    EXPECT_EQ(DrvEscape(nullptr, SETCOPYCOUNT, 4, &in, 0, nullptr), 0u);
    // The two that do not look at the device.
    ULONG query = SETCOPYCOUNT;
    EXPECT_EQ(DrvEscape(nullptr, QUERYESCSUPPORT, 4, &query, 0, nullptr), 99u);
    char out[10];
    EXPECT_EQ(DrvEscape(nullptr, GETTECHNOLOGY, 0, nullptr, 10, out), 1u);
}

} // namespace
