// The archive form: object tags, counts and strings byte for byte, and what a
// load refuses.
#include <string>

#include "framework_fixture.h"
#include "tsframework.h"

namespace {

// A small serialisable class, laid out like a queue entry: a string, a
// 32-bit value and fixed bytes.
class CQueueEntry : public CObject {
    DECLARE_SERIAL(CQueueEntry)
  public:
    CString m_strPath;
    DWORD m_time = 0;
    BYTE m_record[4] = {};

    // The format has no field names, so loading must read the fields in exactly the order in which
    // storing wrote them.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_strPath << m_time;
            ar.Write(m_record, sizeof m_record);
        } else {
            ar >> m_strPath >> m_time;
            ar.Read(m_record, sizeof m_record);
        }
    }
};
IMPLEMENT_SERIAL(CQueueEntry, CObject, 1)

class CNotSerial : public CObject {
    // Has a runtime class but no schema, which the refusal tests need for both loading and
    // storing.
    DECLARE_DYNAMIC(CNotSerial)
};
IMPLEMENT_DYNAMIC(CNotSerial, CObject)

struct OwnedList {
    CObList list;
    // The list holds plain pointers. This frees the objects even when a test stops early or a
    // failed load has already added some.
    ~OwnedList() {
        while (!list.IsEmpty()) {
            delete list.RemoveHead();
        }
    }
};

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        // Building from integers keeps zero bytes, at which a string made from a literal would
        // end.
        out += static_cast<char>(v);
    }
    return out;
}

class ArchiveTest : public FrameworkTest {
  protected:
    void Store(const char* path, CObList& list) {
        CFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
        // Declared after the file and so destroyed before it, while the file is still open for
        // anything the archive has left to write.
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
    }
    // Loads into list; the archive's cause on failure, CArchiveException::none on success.
    int Load(const char* path, CObList& list) {
        CFile file;
        EXPECT_TRUE(file.Open(path, CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        try {
            list.Serialize(ar);
        } catch (const CArchiveException& e) {
            // Objects read before the exception stay in the list, and the caller frees them.
            return e.m_cause;
        }
        return CArchiveException::none;
    }
};

TEST_F(ArchiveTest, TwoObjectsOfOneClassGiveTheNewClassTagThenTheClassIndex) {
    OwnedList jobs;
    for (int i = 0; i < 2; ++i) {
        auto* entry = new CQueueEntry;
        entry->m_strPath = i == 0 ? "C:\\A.TMP" : "B";
        entry->m_time = 0x01020304u + static_cast<DWORD>(i);
        entry->m_record[0] = static_cast<BYTE>(0xA0 + i);
        jobs.list.AddTail(entry);
    }
    Store("C:\\Q.QUE", jobs.list);
    // Numbers are stored low byte first: count 2, new-class tag 0xFFFF, schema 1, name length 11.
    // After the name come length 8, the path, the time 0x01020304 as 4, 3, 2, 1, and the four
    // record bytes. The second object replaces the class description with 0x8001: the high bit
    // marks a class reference, and 1 is its index.
    std::string expected = Bytes({2, 0, 0xFF, 0xFF, 1, 0, 11, 0}) + "CQueueEntry" + Bytes({8}) +
                           "C:\\A.TMP" + Bytes({4, 3, 2, 1, 0xA0, 0, 0, 0}) +
                           Bytes({0x01, 0x80, 1}) + "B" + Bytes({5, 3, 2, 1, 0xA1, 0, 0, 0});
    EXPECT_EQ(Get("C/Q.QUE"), expected);

    OwnedList back;
    ASSERT_EQ(Load("C:\\Q.QUE", back.list), CArchiveException::none);
    ASSERT_EQ(back.list.GetCount(), 2);
    auto* second = static_cast<CQueueEntry*>(back.list.GetTail());
    EXPECT_EQ(second->m_strPath, "B");
    EXPECT_EQ(second->m_time, 0x01020305u);
    EXPECT_EQ(second->m_record[0], 0xA1);
}

// A length up to 254 takes one byte. From 255 a 0xFF byte leads in a 16-bit length, which serves
// up to 0xFFFD; from 0xFFFE the word 0xFFFF leads in a 32-bit length. So 255 becomes FF, FF 00,
// and 0xFFFE becomes FF, FF FF, FE FF 00 00.
TEST_F(ArchiveTest, StringLengthsAndCountsChangeFormAtTheirBoundaries) {
    struct Case {
        int length;
        std::string head;
    } cases[] = {
        {254, Bytes({254})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {0xFFFD, Bytes({0xFF, 0xFD, 0xFF})},
        {0xFFFE, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0})},
    };
    for (const auto& c : cases) {
        {
            // The inner block ends the archive and the file before the bytes are examined.
            CFile file;
            ASSERT_TRUE(file.Open("C:\\S.BIN", CFile::modeCreate | CFile::modeWrite));
            CArchive ar(&file, CArchive::store);
            ar << CString('x', c.length);
        }
        std::string bytes = Get("C/S.BIN");
        EXPECT_EQ(bytes.substr(0, c.head.size()), c.head) << c.length;
        EXPECT_EQ(bytes.size(), c.head.size() + static_cast<size_t>(c.length));
        CFile file;
        ASSERT_TRUE(file.Open("C:\\S.BIN", CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadString().GetLength(), c.length);
    }
    for (DWORD count : {0xFFFEu, 0xFFFFu, 0x12345u}) {
        {
            CFile file;
            ASSERT_TRUE(file.Open("C:\\N.BIN", CFile::modeCreate | CFile::modeWrite));
            CArchive ar(&file, CArchive::store);
            ar.WriteCount(count);
        }
        // 0xFFFE still fits the two-byte form, while 0xFFFF and 0x12345 need six bytes.
        EXPECT_EQ(Get("C/N.BIN").size(), count < 0xFFFF ? 2u : 6u);
        CFile file;
        ASSERT_TRUE(file.Open("C:\\N.BIN", CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), count);
    }
}

TEST_F(ArchiveTest, DamagedArchivesAreRefusedWithTheirCause) {
    std::string good = Bytes({1, 0, 0xFF, 0xFF, 1, 0, 11, 0}) + "CQueueEntry" + Bytes({1}) + "P" +
                       Bytes({0, 0, 0, 0, 1, 2, 3, 4});
    std::string otherClass = good;
    // Offset 8 is the first letter of the class name, after two bytes each for count, tag, schema
    // and name length.
    otherClass[8] = 'X';
    std::string schema2 = good;
    // Offset 4 is the low byte of the schema, so the file claims 2 where the class is declared
    // with 1.
    schema2[4] = 2;
    // The string claims 0x7FFFFFFF characters and then the file ends, so the load must report the
    // end of the file.
    std::string hugeString = Bytes({1, 0, 0xFF, 0xFF, 1, 0, 11, 0}) + "CQueueEntry" +
                             Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    // The altered count asks for two objects where one is present. The bytes 05 80 refer to class
    // 5 and 03 00 to object 3, although nothing has been loaded before them.
    struct Case {
        const char* name;
        std::string bytes;
        int cause;
    } cases[] = {
        {"whole", good, CArchiveException::none},
        {"another class name", otherClass, CArchiveException::badClass},
        {"schema 2", schema2, CArchiveException::badSchema},
        {"truncated record", good.substr(0, good.size() - 1), CArchiveException::endOfFile},
        {"count beyond the objects", Bytes({2}) + good.substr(1), CArchiveException::endOfFile},
        {"string longer than the file", hugeString, CArchiveException::endOfFile},
        {"class index never met", Bytes({1, 0, 0x05, 0x80}), CArchiveException::badIndex},
        {"object index never met", Bytes({1, 0, 0x03, 0x00}), CArchiveException::badIndex},
        {"class that is not serialisable",
         Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 10, 0}) + "CNotSerial", CArchiveException::badClass},
        {"empty file", "", CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        Put("C/D.QUE", c.bytes);
        // A fresh list per case, so objects left by one damaged file cannot affect the next.
        OwnedList list;
        EXPECT_EQ(Load("C:\\D.QUE", list.list), c.cause) << c.name;
    }
}

TEST_F(ArchiveTest, StoringAnObjectWithoutSchemaIsRefused) {
    CNotSerial object;
    CFile file;
    ASSERT_TRUE(file.Open("C:\\X.BIN", CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    // The object itself is valid; the refusal comes from its runtime class, which carries no
    // schema.
    EXPECT_THROW(ar.WriteObject(&object), CArchiveException);
}

} // namespace
