// The constant table that turns a printer status number into what the
// status display shows: icon, text, help picture and text, slide list and the
// printer picture's frame lists.
#pragma once

#include <cstdint>
#include <span>

struct StatusRow {
    int32_t code;        // the status number, 0 to 255
    int32_t icon;        // icon id
    int32_t text;        // string id of the status text
    int32_t helpBitmap;  // bitmap id of the help picture
    int32_t helpText;    // string id of the help text, 0 = none
    int32_t slides;      // slide list id, 0 = none
    int32_t frames68;    // frame list for model 68; 0 only in the terminator
    int32_t framesOther; // frame list for every other model
};

inline constexpr int STATUS_TABLE_ROWS = 28;

// Every row, the terminator last.
std::span<const StatusRow, STATUS_TABLE_ROWS> StatusTable();

// The first row whose code equals the whole number, else the terminator.
const StatusRow& FindStatusRow(int code);

bool IsTerminatorRow(const StatusRow& row);

// A resource id of the table that names something: the terminator's -1 names
// nothing, so loading it yields no icon, no text and no bitmap.
inline bool NamesResource(int32_t id) {
    return id > 0;
}
