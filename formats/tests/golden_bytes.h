// Helpers for golden-byte tests: the expected image of a record is written
// by hand, field by field, at the offsets of the format.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace golden {

using Bytes = std::vector<uint8_t>;

// An integer field: `width` bytes of `value`, least significant first.
struct Int {
    size_t offset;
    size_t width;
    uint64_t value;
};

// A text field: its characters, without terminator.
struct Text {
    size_t offset;
    std::string_view text;
};

inline Bytes Image(size_t size, std::initializer_list<Int> ints,
                   std::initializer_list<Text> texts = {}) {
    Bytes out(size, 0);
    for (const Int& f : ints) {
        for (size_t i = 0; i < f.width; ++i) {
            out.at(f.offset + i) = static_cast<uint8_t>(f.value >> (8 * i));
        }
    }
    for (const Text& t : texts) {
        for (size_t i = 0; i < t.text.size(); ++i) {
            out.at(t.offset + i) = static_cast<uint8_t>(t.text[i]);
        }
    }
    return out;
}

template <class T> Bytes Of(const T& record) {
    Bytes out(sizeof record);
    std::memcpy(out.data(), &record, sizeof record);
    return out;
}

template <size_t N> void Put(char (&field)[N], std::string_view text) {
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// Equal images, or the offsets where they differ (at most eight).
inline ::testing::AssertionResult Same(const Bytes& got, const Bytes& want) {
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure() << "size " << got.size() << ", want " << want.size();
    }
    auto failure = ::testing::AssertionFailure();
    int shown = 0;
    for (size_t i = 0; i < got.size() && shown < 8; ++i) {
        if (got[i] != want[i]) {
            failure << "byte " << i << " is 0x" << std::hex << int(got[i]) << ", want 0x"
                    << int(want[i]) << std::dec << "; ";
            ++shown;
        }
    }
    return shown == 0 ? ::testing::AssertionSuccess() : failure;
}

} // namespace golden
