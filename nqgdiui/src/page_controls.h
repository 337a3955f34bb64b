// The control ids of the property pages' dialogs, as their templates in
// NQGDIRC.DLL give them; the pages and their tests name the controls by these.
#pragma once

namespace nqgdiui::page_controls {

namespace paper {
enum : int {
    BIN_LIST = 1802,
    ORIENTATION_ICON = 1804,
    PORTRAIT = 1805,
    LANDSCAPE = 1806,
    PAPER_LIST = 1808,
    NUP_1 = 1810,
    NUP_2 = 1811,
    NUP_4 = 1812,
    NUP_ICON_1 = 1813,
    FRAME = 1816,
    COPIES = 1818,
    COPIES_UPDOWN = 1819,
    SCALE = 1822,
    SCALE_UPDOWN = 1823,
    ABOUT = 1824,
    DEFAULTS = 1825,
};
} // namespace paper

namespace files {
enum : int {
    SPOOL = 1110,
    ORDER_LABEL = 1120,
    FRONT_TO_BACK = 1122,
    BACK_TO_FRONT = 1123,
    TWO_SIDED_LABEL = 1130,
    TWO_SIDED = 1131,
    BINDING_ICON_1 = 1132,
    BINDING_ICON_2 = 1133,
    BINDING_1 = 1134,
    BINDING_2 = 1135,
    GUIDE = 1136,
    OVERLAY = 1140,
    OVERLAY_EDIT = 1141,
    OVERLAY_FIRST_MODE = 1142,
    OVERLAY_EVERY_PAGE = 1143,
    OVERLAY_RANGE = 1144,
    RANGE_FIRST = 1145,
    RANGE_LAST = 1146,
    RANGE_LABEL = 1147,
    OVERLAY_BROWSE = 1148,
    DEFAULTS = 1149,
    TRAILER_BROWSE = 1156,
    COVER_BROWSE = 1159,
    COVER = 1402,
    COVER_EDIT = 1403,
    TRAILER = 1413,
    TRAILER_EDIT = 1414,
};
} // namespace files

namespace quality {
enum : int {
    ENHANCED = 1011,
    BRIGHTNESS_BAR = 1202,
    BRIGHTNESS_NUMBER = 1203,
    CONTRAST_BAR = 1205,
    CONTRAST_NUMBER = 1206,
    PREVIEW = 1207,
    DEFAULTS = 1208,
    RESOLUTION_LIST = 1211,
};
} // namespace quality

} // namespace nqgdiui::page_controls
