// What the settings dialogs show and write, on the cases of their fields.
#include <gtest/gtest.h>

#include "setting_rules.h"

using namespace tsncp;

namespace {

// Checks the setting rules by direct calls, with no window or library involved. A test opens a
// choice from a settings word, changes it as the user would, and compares the word that comes
// back. The choice itself carries the opened word, so opening has to come before asking for a
// result. The remaining rules take plain values and are compared with fixed ids, words and flags.
TEST(SettingRules, OnOffDialogsOpenAndWrite) {
    struct Case {
        const char* name;
        DWORD word;
        SettingField field;
        BOOL on;
        int entry;
        // Then the user's choice and what OK writes.
        BOOL chooseOn;
        int chooseEntry;
        DWORD written;
    };
    const Case cases[] = {
        {"A at 0: off, entry 1; OK at once", 0x00, kFieldOption1, FALSE, 1, FALSE, 1, 0x00},
        {"A at 3: entry 2; off gives 0", 0x03, kFieldOption1, TRUE, 2, FALSE, 2, 0x00},
        {"A at 3: on with entry 0 gives 1", 0x03, kFieldOption1, TRUE, 2, TRUE, 0, 0x01},
        {"B at 2: on, entry 1", 0x08, kFieldOption2, TRUE, 1, TRUE, 1, 0x08},
        {"other bits kept, high word cleared", 0x123400F3, kFieldOption2, FALSE, 1, TRUE, 2,
         0x00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnOffChoice choice = OpenOnOffChoice(c.word, c.field);
        EXPECT_EQ(choice.on, c.on);
        EXPECT_EQ(choice.entry, c.entry);
        // The entry is one less than the field's value. In the last case bits 2-3 of 0xF3 are 0;
        // on with entry 2 stores 3 there, so 0xF3 becomes 0xFF.
        choice.on = c.chooseOn;
        choice.entry = c.chooseEntry;
        EXPECT_EQ(OnOffResult(choice, c.field), c.written);
    }
    // The icon functions take the field's value, not the combo entry.
    EXPECT_EQ(Option1Icon(0), 1111u);
    EXPECT_EQ(Option1Icon(3), 1114u);
    EXPECT_EQ(Option2Icon(0), 1122u);
    EXPECT_EQ(Option2Icon(2), 1121u);
}

TEST(SettingRules, DensityOutsideTheListKeepsItsBits) {
    // Density 4 selects entry 4, icon 156.
    DensityChoice four = OpenDensityChoice(0x40, 5);
    EXPECT_EQ(four.entry, 4);
    EXPECT_EQ(DensityIcon(4), 156u);
    four.entry = 1;
    EXPECT_EQ(DensityResult(four), 0x10u);
    // Densities 5 to 7 select nothing; OK keeps them and every other bit.
    for (DWORD density : {5u, 6u, 7u}) {
        SCOPED_TRACE(density);
        const DWORD word = 0x80 | (density << 4) | 0x3;
        DensityChoice c = OpenDensityChoice(word, 5);
        EXPECT_EQ(c.entry, -1);
        EXPECT_EQ(DensityIcon(static_cast<int>(density)), 0u);
        EXPECT_EQ(DensityResult(c), word) << "power save and the options untouched";
    }
}

TEST(SettingRules, PowerSaveAndNotifications) {
    // Power save is bit 7, so 0x03 becomes 0x83. Switching it off also drops bit 16 of the opened
    // word.
    EXPECT_EQ(PowerSaveResult(0x0003, TRUE), 0x0083u);
    EXPECT_EQ(PowerSaveResult(0x10083, FALSE), 0x0003u);
    EXPECT_EQ(PowerSaveOperation(TRUE), 0);
    EXPECT_EQ(PowerSaveOperation(FALSE), 2);

    AckChoice ack = OpenAckChoice(0x0F001001);
    EXPECT_TRUE(ack.minimised);
    EXPECT_TRUE(ack.beepAtEnd);
    EXPECT_FALSE(ack.bit28);
    // Bits 0, 24 and 25 are lost even when the user changes nothing.
    EXPECT_EQ(AckResult(ack), 0x0C001000u);
    ack.minimised = FALSE;
    ack.bit28 = TRUE;
    EXPECT_EQ(AckResult(ack), 0x1C000000u);
}

TEST(SettingRules, ModelUpdate) {
    EXPECT_EQ(ModelTextId(68), 7102u);
    EXPECT_EQ(ModelTextId(69), 7103u);
    EXPECT_EQ(ModelTextId(70), 7101u);
    EXPECT_EQ(ModelTextId(67), 7037u);
    EXPECT_EQ(ModelTextId(0), 7037u);
    // The second argument is the state so far; a known model overrides it in either direction.
    EXPECT_FALSE(ModelAllowsSettings(69, TRUE));
    EXPECT_TRUE(ModelAllowsSettings(68, FALSE));
    // Nothing identified: what the commands allowed stays.
    EXPECT_FALSE(ModelAllowsSettings(0, FALSE));
    EXPECT_TRUE(ModelAllowsSettings(0, TRUE));
}

} // namespace
