// Rows of the paper table and of the paper-source table, as read from the
// string table of the driver resource library. Both the driver and the UI DLL
// use this layout; `CurrentPaper` and `CurrentBin` of the private DEVMODE are
// copies of one row of each. Lengths are in the table unit of 1/18432 inch.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// The rows are stored and exchanged byte for byte in little-endian order.
static_assert(std::endian::native == std::endian::little);

// One paper row: 13 signed 32-bit columns.
struct PaperRecord {
    int32_t paperId;          // 0: DMPAPER id
    int32_t imageableLeft;    // 1
    int32_t imageableRight;   // 2
    int32_t imageableTop;     // 3: measured from the bottom edge
    int32_t imageableBottom;  // 4: measured from the bottom edge
    int32_t width;            // 5
    int32_t length;           // 6
    int32_t extra7;           // 7: carried with the row, read nowhere
    int32_t extra8;           // 8: carried with the row, read nowhere
    int32_t printerPaperCode; // 9: written into each page's directory entry
    int32_t defaultFlag;      // 10: 1 makes the row the one chosen for its DMPAPER id
    int32_t extra11;          // 11: carried with the row, read nowhere
    int32_t extra12;          // 12: carried with the row, read nowhere
};

// One paper-source row: 3 signed 32-bit columns.
struct BinRecord {
    int32_t binId;             // 0: DMBIN id
    int32_t printerSourceCode; // 1
    int32_t defaultFlag;       // 2: 1 makes the row the one chosen for its DMBIN id
};

inline constexpr size_t PAPER_RECORD_COLUMNS = 13;
inline constexpr size_t BIN_RECORD_COLUMNS = 3;

static_assert(sizeof(PaperRecord) == 52);
static_assert(offsetof(PaperRecord, paperId) == 0);
static_assert(offsetof(PaperRecord, imageableLeft) == 4);
static_assert(offsetof(PaperRecord, imageableRight) == 8);
static_assert(offsetof(PaperRecord, imageableTop) == 12);
static_assert(offsetof(PaperRecord, imageableBottom) == 16);
static_assert(offsetof(PaperRecord, width) == 20);
static_assert(offsetof(PaperRecord, length) == 24);
static_assert(offsetof(PaperRecord, extra7) == 28);
static_assert(offsetof(PaperRecord, extra8) == 32);
static_assert(offsetof(PaperRecord, printerPaperCode) == 36);
static_assert(offsetof(PaperRecord, defaultFlag) == 40);
static_assert(offsetof(PaperRecord, extra11) == 44);
static_assert(offsetof(PaperRecord, extra12) == 48);

static_assert(sizeof(BinRecord) == 12);
static_assert(offsetof(BinRecord, binId) == 0);
static_assert(offsetof(BinRecord, printerSourceCode) == 4);
static_assert(offsetof(BinRecord, defaultFlag) == 8);

// The table rows are parsed by column number; these move a row between its
// column array and the named record.
inline PaperRecord PaperRecordFromColumns(std::span<const int32_t, PAPER_RECORD_COLUMNS> columns) {
    PaperRecord row;
    std::memcpy(&row, columns.data(), sizeof row);
    return row;
}

inline std::array<int32_t, PAPER_RECORD_COLUMNS> PaperRecordColumns(const PaperRecord& row) {
    std::array<int32_t, PAPER_RECORD_COLUMNS> columns;
    std::memcpy(columns.data(), &row, sizeof row);
    return columns;
}

inline BinRecord BinRecordFromColumns(std::span<const int32_t, BIN_RECORD_COLUMNS> columns) {
    BinRecord row;
    std::memcpy(&row, columns.data(), sizeof row);
    return row;
}

inline std::array<int32_t, BIN_RECORD_COLUMNS> BinRecordColumns(const BinRecord& row) {
    std::array<int32_t, BIN_RECORD_COLUMNS> columns;
    std::memcpy(columns.data(), &row, sizeof row);
    return columns;
}
