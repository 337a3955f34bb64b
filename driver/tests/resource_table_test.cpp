// The string table of NQGDIRC.DLL against the rules its readers rely on.
#include "ts_resfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Loads the whole DLL anew for each test and gives the tests string lookup by id. The bytes are
// not changed after the parse, and bytes_ is declared before file_ so that it is destroyed after
// it.
class GdircTable : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ifstream in(std::filesystem::path(TS_MODULES_DIR) / "NQGDIRC.DLL", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), {});
        bytes_.resize(raw.size());
        std::memcpy(bytes_.data(), raw.data(), raw.size());
        file_ = tsres::ResourceFile::Parse(bytes_);
        // A fatal failure in SetUp keeps the test body from running, so no test reads through an
        // empty file_.
        ASSERT_TRUE(file_);
    }
    // Turns each UTF-16 unit into one char. That suits the ASCII rows, and it keeps size() equal
    // to the length in the resource, which the limits below rely on.
    std::string S(unsigned id) const {
        std::u16string w = tsres::LoadStringFrom(*file_, id);
        return std::string(w.begin(), w.end());
    }
    // String resources come in blocks of 16, numbered from 1: id 8009 is in block 8009 / 16 + 1 =
    // 501, slot 9. An unused slot of a block has length 0, so an empty string counts as absent.
    bool Has(unsigned id) const {
        const tsres::Entry* block =
            file_->Find(tsres::ResId::Int(tsres::kTypeString),
                        tsres::ResId::Int(static_cast<uint16_t>(id / 16 + 1)));
        if (block == nullptr) {
            return false;
        }
        auto slot = tsres::FindInStringBlock(block->data, id % 16);
        return slot && slot->length > 0;
    }
    // Each character of seps separates by itself, and empty pieces are kept: "1,,2" gives three
    // pieces, an empty string gives one.
    static std::vector<std::string> Split(const std::string& s, const char* seps) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at <= s.size()) {
            size_t next = s.find_first_of(seps, at);
            out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (next == std::string::npos) {
                break;
            }
            at = next + 1;
        }
        return out;
    }
    // Refuses an empty string, signs and blanks, so a column that passes cannot be negative.
    static bool Decimal(const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    }

    std::vector<std::byte> bytes_;
    std::optional<tsres::ResourceFile> file_;
};

TEST_F(GdircTable, PaperRows) {
    std::string count = S(8009);
    ASSERT_TRUE(Decimal(count));
    // Nine digits at most keep the number within an int for atoi.
    EXPECT_LE(count.size(), 9u);
    int n = std::atoi(count.c_str());
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 20); // the driver takes no more
    std::set<int> ids;
    for (int i = 0; i < n; ++i) {
        std::string row = S(8010 + i);
        SCOPED_TRACE(row);
        EXPECT_LE(row.size(), 127u);
        EXPECT_EQ(row.find(' '), std::string::npos);
        std::vector<std::string> cols = Split(row, ",");
        // Must stop the test here, since the columns are read by index up to v[10] below.
        ASSERT_EQ(cols.size(), 13u);
        std::vector<long> v;
        for (const std::string& c : cols) {
            EXPECT_TRUE(Decimal(c)) << c;
            v.push_back(std::atol(c.c_str()));
        }
        // Imageable edges inside the sheet: left < right <= width, bottom < top <= length.
        EXPECT_LT(v[1], v[2]);
        EXPECT_LE(v[2], v[5]);
        EXPECT_LT(v[4], v[3]);
        EXPECT_LE(v[3], v[6]);
        EXPECT_EQ(v[10], 1);
        ids.insert(static_cast<int>(v[0]));
        // Column 0 is the paper's id and also leads to its name: id 9 has its name at 8159.
        std::string name = S(8150 + static_cast<unsigned>(v[0]));
        EXPECT_FALSE(name.empty()) << "no name for paper " << v[0];
        EXPECT_LE(name.size(), 31u);
    }
    // These are eleven different ids and each row adds only one, so the table needs at least
    // eleven rows.
    for (int id : {1, 5, 9, 11, 13, 7, 20, 27, 28, 37, 256}) {
        EXPECT_TRUE(ids.count(id)) << id;
    }
    EXPECT_FALSE(Has(8010 + static_cast<unsigned>(n))); // no row beyond the count
}

TEST_F(GdircTable, BinRows) {
    std::string count = S(8050);
    ASSERT_TRUE(Decimal(count));
    EXPECT_LE(count.size(), 5u);
    int n = std::atoi(count.c_str());
    ASSERT_GE(n, 1);
    int defaults = 0;
    for (int i = 0; i < n; ++i) {
        // Comma and blank both separate here. A comma followed by a blank would add an empty piece
        // and move the later columns, so that cols[2] would no longer be the third value.
        std::vector<std::string> cols = Split(S(8060 + i), ", ");
        ASSERT_GE(cols.size(), 3u);
        defaults += std::atoi(cols[2].c_str()) == 1;
        std::string name = S(8100 + static_cast<unsigned>(std::atoi(cols[0].c_str())));
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 23u);
    }
    // Exactly one bin carries the default mark 1 in its third column; none fails as well as two.
    EXPECT_EQ(defaults, 1);
}

TEST_F(GdircTable, ResolutionRows) {
    std::string count = S(8947);
    ASSERT_TRUE(Decimal(count));
    EXPECT_LE(count.size(), 5u);
    EXPECT_EQ(std::atoi(S(8948).c_str()), 300);
    EXPECT_EQ(std::atoi(S(8949).c_str()), 600);
    for (int i = 0; i < std::atoi(count.c_str()); ++i) {
        std::string row = S(8948 + i);
        EXPECT_LE(row.size(), 19u);
        // The leading number ends at the first blank. Without a blank, find gives npos and the
        // whole row must be decimal.
        EXPECT_TRUE(Decimal(row.substr(0, row.find(' '))));
    }
}

TEST_F(GdircTable, DefaultsModelsMessagesAndFilter) {
    // Every default the UI reads; 8738 may be empty.
    for (unsigned id = 8701; id <= 8742; ++id) {
        // The ids skipped here get neither the presence check nor the length check.
        if (id == 8708 || id == 8715 || id == 8734 || id == 8738 || id == 8739) {
            continue;
        }
        EXPECT_TRUE(Has(id)) << id;
        EXPECT_LE(S(id).size(), 29u) << id;
    }
    for (unsigned id : {8745u, 8746u, 8747u}) {
        EXPECT_TRUE(Decimal(S(id))) << id;
    }
    EXPECT_EQ(S(8745), "70");
    EXPECT_EQ(S(8746), "69");
    EXPECT_EQ(S(8747), "68");
    for (unsigned id = 8750; id <= 8753; ++id) {
        EXPECT_TRUE(Has(id));
        EXPECT_LE(S(id).size(), 29u);
    }
    // Only the length is limited; an empty string passes.
    EXPECT_LE(S(8755).size(), 129u);
    for (unsigned id : {8806u, 8808u, 8828u, 8829u, 8830u, 8836u, 8839u, 8841u}) {
        EXPECT_TRUE(Has(id)) << id;
        EXPECT_LE(S(id).size(), 255u);
    }
    for (unsigned id : {8850u, 8852u}) {
        EXPECT_TRUE(Has(id));
        EXPECT_LE(S(id).size(), 63u);
    }
    for (unsigned id : {8860u, 8861u}) {
        EXPECT_TRUE(Has(id));
        EXPECT_LE(S(id).size(), 19u);
    }
}

} // namespace
