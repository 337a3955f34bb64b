/*
 * Checks that a job record, and a library message with such a record inside, lie in memory byte
 * for byte as the format lays down. FilledJobRecord supplies the values and JobRecordImage the
 * matching hand-written bytes, so the two must change together. The image is used at offset 0 for
 * the record alone and at 12 within the message.
 */
#include "job_record.h"

#include "golden_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using golden::Bytes;
using golden::Image;

JobRecord FilledJobRecord() {
    JobRecord r{};
    r.recordMark = 0x0101;
    // From here on the integer values spell out their own offsets, high byte first: dosTime 0x5E5F
    // belongs at 94, which is 0x5E.
    r.jobId = 0x0203;
    r.recordVersion = 0x0405;
    r.jobSource = 0x0607;
    r.printerCap = 0x0809;
    r.noticeReserved[0] = 0x0A;
    r.noticeReserved[3] = 0x0D;
    r.pageDataKind = 0x0E0F;
    golden::Put(r.fileName, "GDI1A.TMP");
    // 63 characters from offset 30 leave byte 93 as the terminator, just before dosTime.
    golden::Put(r.title, std::string(63, 'T'));
    r.dosTime = 0x5E5F;
    r.dosDate = 0x6061;
    r.fileSize = 0x64656667;
    r.status = 0x6869;
    r.paused = 0x6A;
    r.raiseWindow = 0x6B;
    r.pageNumber = 0x6C6D;
    r.startMark = 0x6E6F;
    r.resolutionCode = 0x7071;
    r.jobOption2 = 0x7273;
    r.jobOption1 = 0x7475;
    r.densityLevel = 0x7677;
    r.method = 0x7879;
    r.duplexLayout = 0x7A7B;
    return r;
}

// The image of FilledJobRecord() placed at `at` inside a larger record.
Bytes JobRecordImage(size_t size, size_t at, std::initializer_list<golden::Int> more = {},
                     std::initializer_list<golden::Text> moreText = {}) {
    Bytes out = Image(size, more, moreText);
    const Bytes job =
        Image(360, {{0, 2, 0x0101},   {2, 2, 0x0203},   {4, 2, 0x0405},       {6, 2, 0x0607},
                    {8, 2, 0x0809},   {10, 1, 0x0A},    {13, 1, 0x0D},        {14, 2, 0x0E0F},
                    {94, 2, 0x5E5F},  {96, 2, 0x6061},  {100, 4, 0x64656667}, {104, 2, 0x6869},
                    {106, 1, 0x6A},   {107, 1, 0x6B},   {108, 2, 0x6C6D},     {110, 2, 0x6E6F},
                    {112, 2, 0x7071}, {114, 2, 0x7273}, {116, 2, 0x7475},     {118, 2, 0x7677},
                    {120, 2, 0x7879}, {122, 2, 0x7A7B}},
              {{16, "GDI1A.TMP"}, {30, std::string(63, 'T')}});
    // All 360 bytes are copied, zeros included, so fields given in more must lie outside them and
    // size must reach at + 360.
    std::copy(job.begin(), job.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
}

TEST(JobRecords, JobRecordGoldenBytes) {
    EXPECT_TRUE(golden::Same(golden::Of(FilledJobRecord()), JobRecordImage(360, 0)));
}

TEST(JobRecords, LibMessageGoldenBytes) {
    LibMessage m{};
    std::memcpy(m.magic, LIBMSG_MAGIC, sizeof m.magic);
    m.version = LIBMSG_VERSION;
    m.code = LIBMSG_JOBSTATUS;
    m.value = LIBMSG_VALUE_RECORD;
    m.record = FilledJobRecord();
    m.sender = PROGRAM_SLOT_LIBRARY;
    m.extraLength = 0;
    m.noticeSize = LIBMSG_SIZE;
    // The record fills 12 to 371, so sender follows at 372. The literals also pin the constants,
    // such as version 2 and size 384.
    const Bytes want = JobRecordImage(
        384, 12, {{4, 2, 2}, {6, 2, 502}, {8, 4, 0xFFFFFFFF}, {372, 4, 9}, {380, 2, 384}},
        {{0, "TSNT"}});
    EXPECT_TRUE(golden::Same(golden::Of(m), want));
}

} // namespace
