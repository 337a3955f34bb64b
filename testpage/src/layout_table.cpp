/*
 * Fills the layout table from consecutive string resources. LoadLayoutTable splits a string with
 * Tokens and converts the pieces with LayoutNumber. The first string that is missing, has type 0
 * or holds too few numbers ends the whole load, not just its own item.
 */
#include "layout_table.h"

#include <string_view>
#include <vector>

namespace nqtest {
namespace {

// The views point into the caller's line and must not outlive it. A run of separators counts as
// one, so "1,,5" gives two tokens and a field cannot be left blank.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == ','))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != ',')
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

} // namespace

// Reading stops at the first character that is not a digit; without digits the result is 0.
int32_t LayoutNumber(std::string_view token) {
    size_t i = 0;
    while (i < token.size() && (token[i] == '\t' || token[i] == ' '))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+'))
        negative = token[i++] == '-';
    int64_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + (token[i] - '0');
        // Holding the value at 2147483648 prevents overflow on long input and still lets a minus
        // sign reach INT32_MIN exactly; a positive one is lowered to INT32_MAX below.
        if (value > INT32_MAX)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

void LoadLayoutTable(HINSTANCE resources, LayoutTable& table) {
    // Clearing first means an early return leaves defaults in the remaining items, not rows of an
    // earlier load.
    table.fill(LayoutItem{});
    for (int k = 0; k < kLayoutItems; ++k) {
        char line[kTextLength] = {};
        if (LoadStringA(resources, kFirstLayoutString + static_cast<UINT>(k), line,
                        static_cast<int>(sizeof line)) <= 0)
            return;
        const std::vector<std::string_view> tokens = Tokens(line);
        LayoutItem& item = table[static_cast<size_t>(k)];
        if (tokens.empty() || (item.type = LayoutNumber(tokens[0])) == 0)
            return;
        if (tokens.size() < 2)
            return;
        item.textId = LayoutNumber(tokens[1]);
        if (item.textId > 0 && item.textId <= 0xFFFF)
            LoadStringA(resources, static_cast<UINT>(item.textId), item.text,
                        static_cast<int>(sizeof item.text));
        // The third, seventh and eighth numbers have no effect but must be there.
        int32_t* const fields[] = {nullptr, &item.x, &item.y, &item.align, nullptr, nullptr};
        // Fields are stored as they are reached: with five tokens x and y are set, then the
        // missing sixth ends the load with align at its default.
        for (size_t f = 0; f < std::size(fields); ++f) {
            if (tokens.size() < 3 + f)
                return;
            if (fields[f] != nullptr)
                *fields[f] = LayoutNumber(tokens[2 + f]);
        }
    }
}

} // namespace nqtest
