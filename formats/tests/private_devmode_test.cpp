/*
 * Fixes the byte layout of the private settings record and its place behind the public part of a
 * devmode. Each test fills a zeroed record through its field names and compares its memory with an
 * image built from literal offsets, widths and values. Moving, resizing or reordering a field
 * therefore fails here, even if the code using it still compiles.
 */
#include "private_devmode.h"

#include "golden_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using golden::Bytes;
using golden::Image;

TEST(PrivateDevmodeRecord, GoldenBytes) {
    PrivateDevmode p{};
    // The first and last fields of the paper and bin records are set, which fixes where both
    // records begin and end: 0 to 51 and 52 to 63.
    p.CurrentPaper.paperId = 0x01020304;
    p.CurrentPaper.extra12 = 0x05060708;
    p.CurrentBin.binId = 0x090A0B0C;
    p.CurrentBin.defaultFlag = 0x0D0E0F10;
    p.bLsOrientation = 0x11121314;
    p.wScale = 0x1516;
    p.wCollate = 0x1718;
    p.dwSpoolJob = 0x191A1B1C;
    p.wTwoSided = 0x8002;
    p.wReserved78 = 0x1D1E;
    p.dwDuplexGuide = 0x21222324;
    p.dwDuplexOrder = 0x25262728;
    p.dwForceSpool = 0x292A2B2C;
    p.wCompression = 0x2D2E;
    p.wResolution = 1260;
    // Despite its prefix this field takes two bytes, at 96, and wNup follows at 98.
    p.dwCopies = 0x3132;
    p.wNup = 0x3334;
    p.wNupFrame = 0x3536;
    p.wReserved102 = 0x3738;
    p.wReserved104 = 0x393A;
    p.wReserved106[0] = 0x3B3C;
    // Element 1 is left at zero. Element 2 at 110, with wOverlayFirst at 112, shows that the array
    // has three 2-byte elements.
    p.wReserved106[2] = 0x3D3E;
    p.wOverlayFirst = 0x4142;
    p.wOverlayLast = 0x4344;
    p.wOptions = 0x4546;
    p.wReserved118 = 0x4748;
    p.wPrinterDpi = 1200;
    p.wRenderDpi = 600;
    p.wBrightness = 0x4B4C;
    p.wContrast = 0x4D4E;
    p.BrightnessMap[0] = 0xB0;
    // Setting both ends of each map shows its 256-byte extent: 128 to 383 here, 384 to 639 for the
    // contrast map.
    p.BrightnessMap[255] = 0xBF;
    p.ContrastMap[0] = 0xC0;
    p.ContrastMap[255] = 0xCF;
    p.wCustomWidth = 0x5152;
    p.wCustomLength = 0x5354;
    p.wReserved644 = 0x5556;
    golden::Put(p.szJobText, "job");
    golden::Put(p.szCoverFile, "C:\\NQ\\COVER.GDI");
    golden::Put(p.szTrailerFile, "C:\\NQ\\TRAIL.GDI");
    // These 128 characters fill the field from 1030 to 1157 and leave no space for a terminator,
    // so code reading it must stop at the field's length.
    golden::Put(p.szOverlayFile, std::string(128, 'O'));
    golden::Put(p.szReserved1158, "r");
    p.dwPrinterType = 70;
    p.dwPrivDATA = PDM_PRIVDATA_VALIDATED;
    p.dwFlags = PDM_FLAG_THROUGH_UI | PDM_FLAG_REMOTE;
    golden::Put(p.szDocName, "Document");

    const Bytes want = Image(
        1328, {{0, 4, 0x01020304},  {48, 4, 0x05060708}, {52, 4, 0x090A0B0C},  {60, 4, 0x0D0E0F10},
               {64, 4, 0x11121314}, {68, 2, 0x1516},     {70, 2, 0x1718},      {72, 4, 0x191A1B1C},
               {76, 2, 0x8002},     {78, 2, 0x1D1E},     {80, 4, 0x21222324},  {84, 4, 0x25262728},
               {88, 4, 0x292A2B2C}, {92, 2, 0x2D2E},     {94, 2, 1260},        {96, 2, 0x3132},
               {98, 2, 0x3334},     {100, 2, 0x3536},    {102, 2, 0x3738},     {104, 2, 0x393A},
               {106, 2, 0x3B3C},    {110, 2, 0x3D3E},    {112, 2, 0x4142},     {114, 2, 0x4344},
               {116, 2, 0x4546},    {118, 2, 0x4748},    {120, 2, 1200},       {122, 2, 600},
               {124, 2, 0x4B4C},    {126, 2, 0x4D4E},    {128, 1, 0xB0},       {383, 1, 0xBF},
               {384, 1, 0xC0},      {639, 1, 0xCF},      {640, 2, 0x5152},     {642, 2, 0x5354},
               {644, 2, 0x5556},    {1190, 2, 70},       {1196, 4, 0x80002000}},
        {{646, "job"},
         {774, "C:\\NQ\\COVER.GDI"},
         {902, "C:\\NQ\\TRAIL.GDI"},
         {1030, std::string(128, 'O')},
         {1158, "r"},
         // The validated mark is the four bytes I, D, G, S in memory order.
         {1192, "IDGS"},
         {1200, "Document"}});
    EXPECT_TRUE(golden::Same(golden::Of(p), want));
}

TEST(PrivateDevmodeRecord, WholeDevmodePutsPrivatePartAfterPublic) {
    DriverDevmode d{};
    d.dmPublic.dmSpecVersion = PDM_SPEC_VERSION;
    d.dmPublic.dmDriverVersion = PDM_DRIVER_VERSION;
    d.dmPublic.dmSize = PDM_PUBLIC_SIZE;
    d.dmPublic.dmDriverExtra = PDM_DRIVER_EXTRA;
    d.dmPrivate.CurrentPaper.paperId = DMPAPER_A4;
    d.dmPrivate.dwPrivDATA = PDM_PRIVDATA_UI;
    d.dmPrivate.szDocName[0] = 'x';

    // The expected numbers are literals, so a changed constant fails as well as a moved field. The
    // private part starts at 220, which puts dwPrivDATA at 220 + 1192 = 1412, and the total is 220
    // + 1328 = 1548.
    const Bytes want = Image(1548,
                             {{64, 2, 0x401},
                              {66, 2, 0x400},
                              {68, 2, 220},
                              {70, 2, 1328},
                              {220, 4, 9},
                              {220 + 1192, 4, 1}},
                             {{220 + 1200, "x"}});
    EXPECT_TRUE(golden::Same(golden::Of(d), want));
}

} // namespace
