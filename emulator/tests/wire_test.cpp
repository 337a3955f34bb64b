/*
 * Checks the wire codec by encoding messages, dropping the 4-byte length prefix and decoding the
 * rest, and confirms that damaged payloads are refused.
 */
#include "emulator_wire.h"

#include <gtest/gtest.h>

namespace emulator::wire {
namespace {

TEST(Wire, RoundTripsAndGoldenBytes) {
    Request q;
    q.op = Op::Reserve;
    q.a = 0x21;
    q.b = 7;
    q.c = 0x01020304;
    q.text = "SORVANE|TCMD|1";
    q.data = {1, 2, 3};
    q.data2 = {9};
    const auto frame = EncodeRequest(q);
    ASSERT_EQ(frame.size(), 4u + 1 + 12 + 4 + 14 + 4 + 3 + 4 + 1);
    // The prefix leaves itself out, so 47 - 4 = 43, low byte first. Fixed bytes catch a layout
    // change made in encoder and decoder alike, which a round trip would miss.
    EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 9),
              (std::vector<uint8_t>{43, 0, 0, 0, 2, 0x21, 0, 0, 0}));
    auto back = DecodeRequest(std::span(frame).subspan(4));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->op, Op::Reserve);
    EXPECT_EQ(back->c, 0x01020304u);
    EXPECT_EQ(back->text, q.text);
    EXPECT_EQ(back->data, q.data);
    EXPECT_EQ(back->data2, q.data2);

    Response r{-2, 0xABCD, "text", {5, 6}};
    const auto rframe = EncodeResponse(r);
    auto rback = DecodeResponse(std::span(rframe).subspan(4));
    ASSERT_TRUE(rback);
    EXPECT_EQ(rback->result, -2);
    EXPECT_EQ(rback->value, 0xABCDu);
    EXPECT_EQ(rback->text, "text");
    EXPECT_EQ(rback->data, r.data);
}

TEST(Wire, RejectsMalformedPayloads) {
    Request q;
    q.op = Op::Write;
    q.data = {1, 2, 3, 4};
    auto frame = EncodeRequest(q);
    std::vector<uint8_t> payload(frame.begin() + 4, frame.end());
    const std::vector<uint8_t> truncated(payload.begin(), payload.begin() + 10);
    // A valid request with one byte left over must fail too, so the decoder has to account for the
    // whole payload.
    auto trailing = payload;
    trailing.push_back(0);
    auto badOp = payload;
    badOp[0] = 99;
    auto hugeLength = payload;
    // The text is empty, so bytes 13 to 16 become FF 00 00 7F, a length of 0x7F0000FF, far past
    // the payload's end.
    hugeLength[13] = 0xFF; // text length
    hugeLength[16] = 0x7F;
    for (const auto& bad : {truncated, trailing, badOp, hugeLength, std::vector<uint8_t>{}}) {
        EXPECT_FALSE(DecodeRequest(bad));
    }
    EXPECT_FALSE(DecodeResponse(std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
} // namespace emulator::wire
