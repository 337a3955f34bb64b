// Writes the artwork of NQTPSDRC.DLL as resource source: the status icons,
// the printer pictures with their frame lists, the help pictures with their
// slide lists and slide texts, and the button bitmaps. Every id gets a colour
// of its own and its number drawn in dots, so a screenshot shows which one is up.
#include <cmath>
#include <cstdio>
#include <tuple>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

// One status. A slides value of 0 means it has no slide list; frames68 names a list of 168x45
// pictures and framesOther one of 91x32.
struct Row {
    int icon, help, slides, frames68, framesOther;
};

// The status table's resource columns, in its order.
const Row kRows[] = {
    {182, 4010, 0, 8000, 7000},     {3353, 4010, 0, 8001, 7001},    {3359, 314, 5738, 8140, 7002},
    {3354, 4007, 9056, 8003, 7003}, {3358, 4010, 9073, 8111, 7004}, {3357, 4004, 9053, 8110, 7005},
    {3359, 4003, 9051, 8113, 7006}, {316, 318, 9079, 8126, 7007},   {3361, 4005, 9054, 8119, 7008},
    {317, 319, 9078, 8125, 7009},   {3352, 4010, 0, 8139, 7010},    {3352, 4001, 9052, 8130, 7011},
    {320, 321, 0, 8111, 7004},      {3328, 4022, 9071, 8131, 7012}, {320, 4010, 0, 8111, 7004},
    {3300, 4010, 0, 8137, 7013},    {3363, 4010, 0, 8138, 7014},    {3361, 4005, 9059, 8120, 7015},
    {3328, 4022, 9072, 8131, 7012},
};

// Dot patterns three wide and five high, indexed by the digit's value. There is no minus sign, so
// the numbers drawn must not be negative.
const char* const kDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// Turns an id into a fixed 0xRRGGBB colour, the same on each run. The product wraps at 32 bits
// before the remainder picks a hue from 0 to 359. Id 0 gives hue 0 and the colour 0xF27272.
unsigned ColourOf(int id) {
    // Hues spread by the golden ratio, light enough for black digits.
    const double h = static_cast<double>(static_cast<unsigned>(id) * 2654435761u % 360u);
    // Here c is the strongest channel, x the one that rises and falls within each 60-degree
    // sector, and m the lift added to all three. Hue 90 gives x = 0.25.
    const double c = 0.5, x = c * (1 - std::abs(std::fmod(h / 60.0, 2.0) - 1)), m = 0.45;
    double r = 0, g = 0, b = 0;
    if (h < 60)
        r = c, g = x;
    else if (h < 120)
        r = x, g = c;
    else if (h < 180)
        g = c, b = x;
    else if (h < 240)
        g = x, b = c;
    else if (h < 300)
        r = x, b = c;
    else
        r = c, b = x;
    // Channels run from 0.45 to 0.95 before scaling, so each byte lies between 114 and 242.
    auto v = [m](double f) { return static_cast<unsigned>((f + m) * 255.0); };
    // Red goes in the high byte, the reverse of the RGB macro's order.
    return v(r) << 16 | v(g) << 8 | v(b);
}

// Builds the picture as rows of palette letters, 'c' for the ground and 'k' for border and digits,
// then writes it as one resource block. Width and height must be at least 1, since the border
// touches the first and last row and column.
void Image(std::ostream& out, const std::string& kind, const std::string& name, int w, int h,
           int number, unsigned colour, int scale) {
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), 'c'));
    for (int x = 0; x < w; ++x)
        rows[0][x] = rows[h - 1][x] = 'k';
    for (int y = 0; y < h; ++y)
        rows[y][0] = rows[y][w - 1] = 'k';
    // Leaves one blank pixel between the border and the first digit.
    int x0 = 2;
    for (char ch : std::to_string(number)) {
        const auto& glyph = kDigits[ch - '0'];
        for (int dy = 0; dy < 5; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                if (glyph[dy][dx] == '#')
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) {
                            // Each dot becomes a square of scale by scale pixels.
                            const int x = x0 + dx * scale + sx, y = 2 + dy * scale + sy;
                            // Clips dots that would reach the right or bottom border, so a long
                            // number is cut off and never writes outside the rows.
                            if (x < w - 1 && y < h - 1)
                                rows[y][x] = 'k';
                        }
        // Three dots of glyph plus one of space: 8 pixels at scale 2.
        x0 += 4 * scale;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%06X", colour);
    out << kind << ' ' << name << " {\n    COLOR \"c\" " << hex << "\n    COLOR \"k\" 0x000000\n";
    for (const auto& r : rows)
        out << "    ROW \"" << r << "\"\n";
    out << "}\n";
}

// Writes four bitmaps per button, named by the word plus a state letter, so PAUSE yields PAUSEU,
// PAUSED, PAUSEF and PAUSEX.
void Button(std::ostream& out, const std::string& word, int w, int h) {
    const struct {
        char letter;
        const char* shade;
        bool sunk;
    } states[] = {{'U', "0xC0C0C0", false},
                  {'D', "0xA8A8A8", true},
                  {'F', "0xD0D0F0", false},
                  {'X', "0xD8D8D8", false}};
    for (const auto& s : states) {
        out << "BITMAP \"" << word << s.letter << "\" {\n    COLOR \"c\" " << s.shade
            << "\n    COLOR \"w\" 0xFFFFFF\n    COLOR \"k\" 0x404040\n";
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) {
                // Light falls from the top left. The top right and bottom left corners match both
                // tests and come out white, swapped or not, because light is tried first.
                bool light = x == 0 || y == 0, dark = x == w - 1 || y == h - 1;
                if (s.sunk)
                    std::swap(light, dark);
                row += light ? 'w' : dark ? 'k' : 'c';
            }
            out << "    ROW \"" << row << "\"\n";
        }
        out << "}\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: nqtpsdrc_artwork OUTPUT.rsc\n";
        return 2;
    }
    // A failed open is not reported here; the writes then do nothing and the final return gives 1.
    std::ofstream out(argv[1]);
    out << "// Written by nqtpsdrc_artwork.\n";
    // A set, so an id that is both listed and in a range would still be written once.
    std::set<int> icons = {182, 316, 317, 320, 3328};
    for (int i = 3300; i <= 3309; ++i)
        icons.insert(i);
    for (int i = 3352; i <= 3363; ++i)
        icons.insert(i);
    for (int id : icons)
        Image(out, "ICON", std::to_string(id), 32, 32, id, ColourOf(id), 1);

    const struct {
        int id, w, h;
    } stills[] = {{306, 168, 45}, {315, 168, 45}, {327, 91, 32}, {328, 91, 32}};
    for (const auto& s : stills)
        Image(out, "BITMAP", std::to_string(s.id), s.w, s.h, s.id, ColourOf(s.id), 2);

    // Rows share ids, for instance 8111 in three of them. The sets drop the repeats, so each
    // resource is defined once, and sort the ids, so the output order is stable.
    std::set<int> frames68, frames, help, slides;
    for (const Row& r : kRows) {
        frames68.insert(r.frames68);
        frames.insert(r.framesOther);
        help.insert(r.help);
        if (r.slides != 0)
            slides.insert(r.slides);
    }
    // Runs on across both sizes without restarting, because all bitmaps share one id space. Two
    // sets of 16 lists with three frames each use 600 to 695.
    int bitmap = 600;
    for (const auto& [lists, w, h] : {std::tuple{frames68, 168, 45}, std::tuple{frames, 91, 32}}) {
        for (int list : lists) {
            std::string words;
            for (int step = 0; step < 3; ++step, ++bitmap) {
                // The picture shows list and step, not its own bitmap id: step 1 of list 8000
                // reads 80001. The added 97 per step changes the hue between frames.
                Image(out, "BITMAP", std::to_string(bitmap), w, h, list * 10 + step,
                      ColourOf(list + 97 * step), 2);
                words += std::to_string(bitmap) + ", ";
            }
            // The 0 closes the list; FrameList::Load stops reading there.
            out << "RCDATA " << list << " { " << words << "0 }\n";
        }
    }
    for (int id : help)
        Image(out, "BITMAP", std::to_string(id), 260, 145, id, ColourOf(id), 6);
    // Pictures and texts advance together, so the two ids of a slide keep a constant distance:
    // 1200 goes with 9600, 1201 with 9601.
    int slideBitmap = 1200, slideText = 9600;
    // Gathered aside, since the string table is written as one block after the lists.
    std::string texts;
    for (int list : slides) {
        std::string words;
        for (int step = 1; step <= 3; ++step, ++slideBitmap, ++slideText) {
            Image(out, "BITMAP", std::to_string(slideBitmap), 260, 145, list * 10 + step,
                  ColourOf(slideBitmap), 6);
            // Slide lists hold pairs, picture then text, unlike the single words of the frame
            // lists.
            words += std::to_string(slideBitmap) + ", " + std::to_string(slideText) + ", ";
            texts += "    " + std::to_string(slideText) + " \"Step " + std::to_string(step) +
                     " of 3 for help " + std::to_string(list) + ".\"\n";
        }
        out << "RCDATA " << list << " { " << words << "0 }\n";
    }
    out << "STRINGTABLE {\n" << texts << "}\n";

    const struct {
        const char* word;
        int w, h;
    } buttons[] = {{"EXPAND", 84, 62}, {"REDUCE", 92, 62}, {"PAUSE", 80, 26}, {"RESUME", 84, 26},
                   {"DELETE", 70, 26}, {"BACK", 74, 26},   {"NEXT", 74, 26},  {"PLAY", 74, 26},
                   {"PLAY2S", 74, 26}, {"QUIT", 74, 26},   {"SLIDE", 40, 26}};
    for (const auto& b : buttons)
        Button(out, b.word, b.w, b.h);
    return out ? 0 : 1;
}
