// The queue file byte for byte, its string-length encodings at their
// boundaries, and the files that are refused (and kept aside at start-up).
#include "control_fixture.h"

namespace {

// Builds the expected queue file by hand from little-endian numbers and raw record bytes, and
// compares it with what the document writes. SaveOf supplies the real bytes. The refusal tests
// damage a good file at known offsets and load it again, and the start-up tests put such files
// where the program looks for its queue. A change to the record's layout or to the order of the
// fields therefore shows up here first.
std::string Le16(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// Low word first: 0x5F5E0FF1 becomes F1 0F 5E 5F.
std::string Le32(uint32_t v) {
    return Le16(static_cast<uint16_t>(v)) + Le16(static_cast<uint16_t>(v >> 16));
}
std::string Bytes(const JobRecord& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

JobRecord Sample(const char* name, uint16_t id) {
    // Zeroed first, so the text fields end in a terminator after the copies below and the bytes do
    // not vary from run to run.
    JobRecord r{};
    r.recordMark = 1;
    r.jobId = id;
    r.recordVersion = 1;
    r.jobSource = 3;
    r.printerCap = 3;
    std::memcpy(r.fileName, name, strnlen(name, sizeof r.fileName - 1));
    std::memcpy(r.title, "Report", 6);
    r.fileSize = 123456;
    r.resolutionCode = 2;
    r.reserved124[235] = 0x5A; // every byte of the record is kept
    return r;
}

class QueueFileTest : public ControlTest {
  protected:
    // AddJob writes the file by itself, with no separate save, so the path has to be set before
    // the first job is added. The fixed time keeps the output repeatable.
    std::string SaveOf(const std::vector<std::pair<std::string, JobRecord>>& jobs) {
        CTsncpDoc doc;
        doc.SetPathName("C:\\Q.QUE");
        for (const auto& [path, record] : jobs) {
            doc.AddJob(path.c_str(), record, 0x5F5E0FF1);
        }
        return Get("C/Q.QUE");
    }
};

TEST_F(QueueFileTest, OneAndTwoJobsByteForByte) {
    const JobRecord a = Sample("GDI1.TMP", 1), b = Sample("GDI2.TMP", 2);
    const std::string one = SaveOf({{"C:\\SP\\GDI1.TMP", a}});
    // Count, new-class tag 0xFFFF, schema 1, name length 6 and the class name, then the job. 0x0E
    // is the path's length, 14 characters. Altogether 2 + 12 + 15 + 4 + 360 = 393 bytes.
    const std::string head = Le16(1) + Le16(0xFFFF) + Le16(1) + Le16(6) + "CTSJob" + "\x0E" +
                             "C:\\SP\\GDI1.TMP" + Le32(0x5F5E0FF1) + Bytes(a);
    EXPECT_EQ(one.size(), 393u);
    EXPECT_EQ(one, head);

    const std::string two = SaveOf({{"C:\\SP\\GDI1.TMP", a}, {"C:\\SP\\GDI2.TMP", b}});
    // The class is described once. The second job refers back to it with 0x8001, the class bit
    // plus index 1, and so takes 2 + 15 + 4 + 360 = 381 bytes.
    const std::string expected = Le16(2) + head.substr(2) + Le16(0x8001) + "\x0E" +
                                 "C:\\SP\\GDI2.TMP" + Le32(0x5F5E0FF1) + Bytes(b);
    EXPECT_EQ(two.size(), 393u + 381u);
    EXPECT_EQ(two, expected);

    CTsncpDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument("C:\\Q.QUE"));
    ASSERT_EQ(reread.GetJobCount(), 2);
    EXPECT_TRUE(reread.IsModified()) << "a queue that was read is offered for saving";
    EXPECT_EQ(Bytes(reread.GetJob(1)->m_record), Bytes(b));
    EXPECT_EQ(reread.GetJob(1)->m_time, 0x5F5E0FF1u);
}

TEST_F(QueueFileTest, PathLengthsAtTheEncodingBoundaries) {
    const struct {
        size_t length;
        // A length up to 254 fits in one byte. From 255 on, the byte 0xFF announces a 16-bit
        // length, so 255 itself already takes three bytes.
        std::string prefix;
    } cases[] = {{254, "\xFE"}, {255, std::string("\xFF") + Le16(255)}};
    for (const auto& c : cases) {
        const std::string path = "C:\\" + std::string(c.length - 3, 'P');
        const std::string bytes = SaveOf({{path, Sample("GDI1.TMP", 1)}});
        // The path's length starts at offset 14, behind the 2-byte count and the 12-byte class
        // header.
        EXPECT_EQ(bytes.substr(14, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), 2 + 12 + c.prefix.size() + c.length + 4 + 360);
        CTsncpDoc reread;
        ASSERT_TRUE(reread.OnOpenDocument("C:\\Q.QUE"));
        EXPECT_EQ(reread.GetJob(0)->m_strSpoolPath.GetLength(), static_cast<int>(c.length));
    }
}

TEST_F(QueueFileTest, FilesOfAnotherKindAreRefused) {
    const std::string good = SaveOf({{"C:\\SP\\GDI1.TMP", Sample("GDI1.TMP", 1)}});
    std::string otherClass = good;
    // Offset 8 is where the class name starts, after the count, tag, schema and name length of two
    // bytes each.
    otherClass.replace(8, 6, "CTSJoc");
    std::string schema2 = good;
    schema2[4] = 2;
    // In the back-reference case, tag 2 is the index of the first job's object, the class having
    // taken 1. In the last case FF FD FF announces a path of 65533 characters, far more than the
    // file holds.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"another class", otherClass},
        {"schema 2", schema2},
        {"a record cut short", good.substr(0, good.size() - 1)},
        {"a count beyond the file", Le16(3) + good.substr(2)},
        {"one job twice (a back reference)", Le16(2) + good.substr(2) + Le16(2)},
        {"a path longer than the file", good.substr(0, 14) + "\xFF\xFD\xFF" + good.substr(15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("C/BAD.QUE", c.bytes);
        tsuser::ClearMessageBoxLog();
        CTsncpDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument("C:\\BAD.QUE"));
        // Jobs read before the error must not stay: with a count of 3, the first job is complete
        // and is still discarded.
        EXPECT_EQ(doc.GetJobCount(), 0);
        EXPECT_EQ(tsuser::MessageBoxLog().size(), 1u) << "the framework's load-error text";
    }
}

TEST_F(QueueFileTest, StartUpKeepsARefusedQueueFileAside) {
    std::string bad = SaveOf({{"C:\\SPOOL\\GDI1.TMP", Sample("GDI1.TMP", 1)}});
    // Offset 4 is the low byte of the schema, so the start-up meets schema 2 and refuses the file.
    bad[4] = 2;
    Put("C/RLQ4X00/SPOOLER.QUE", bad);
    Put("C/RLQ4X00/SPOOLER.QUE.bad", "an older one");
    ASSERT_TRUE(Start(""));
    EXPECT_EQ(Doc()->GetJobCount(), 0);
    EXPECT_EQ(Get("C/RLQ4X00/SPOOLER.QUE.bad"), "an older one");
    // The name ending in .bad is taken, so the refused file gets the next free one and the older
    // copy survives.
    EXPECT_EQ(Get("C/RLQ4X00/SPOOLER.QUE.bad2"), bad);
    EXPECT_TRUE(Exists("C/RLQ4X00/SPOOLER.QUE"));
    EXPECT_EQ(Get("C/RLQ4X00/SPOOLER.QUE"), "");
}

TEST_F(QueueFileTest, StartUpReadsTheQueueAndDropsUnsafeJobs) {
    JobRecord escape = Sample("..\\X.TMP", 9);
    const std::string bytes = SaveOf({{"C:\\SPOOL\\GDI1.TMP", Sample("GDI1.TMP", 1)},
                                      {"C:\\SPOOL\\..\\X.TMP", escape},
                                      {"C:\\ELSEWHERE\\GDI3.TMP", Sample("GDI3.TMP", 3)}});
    Put("C/RLQ4X00/SPOOLER.QUE", bytes);
    ASSERT_TRUE(Start(""));
    // Only the first job stays. The second climbs out of the spool directory with .., and the
    // third lies in another directory although its name is plain.
    ASSERT_EQ(Doc()->GetJobCount(), 1);
    EXPECT_STREQ(Doc()->GetHeadJob()->m_record.fileName, "GDI1.TMP");
    EXPECT_EQ(Frame()->GetQueueView()->GetListCtrl().GetItemCount(), 1);
    EXPECT_EQ(Frame()->GetQueueView()->GetListCtrl().GetItemText(0, 1), "GDI file");
}

TEST_F(QueueFileTest, MissingAndEmptyQueueFilesGiveAnEmptyQueue) {
    for (bool present : {false, true}) {
        if (present) {
            SetUp();
            Put("C/RLQ4X00/SPOOLER.QUE", "");
        }
        ASSERT_TRUE(Start(""));
        EXPECT_EQ(Doc()->GetJobCount(), 0);
        // Whether the file was missing or empty, the start leaves an empty one in place.
        EXPECT_TRUE(Exists("C/RLQ4X00/SPOOLER.QUE"));
        EXPECT_EQ(Get("C/RLQ4X00/SPOOLER.QUE"), "");
        TearDown();
    }
    SetUp();
}

} // namespace
