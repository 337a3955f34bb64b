/*
 * Plain arithmetic on settings words, with no access to where they are stored. Each dialog opens a
 * choice from the word it has read, changes the choice and asks for the word to write back. The
 * choice carries the word it came from, so bits outside the edited field are taken from that
 * reading.
 */
#include "setting_rules.h"

namespace tsncp {

namespace {
// Density has shift 4 and width 3, which gives (8 - 1) << 4 = 0x70.
DWORD MaskOf(SettingField field) {
    return ((1u << field.width) - 1u) << field.shift;
}
constexpr DWORD kAckDropped = 0x00000001u | 0x01000000u | 0x02000000u;
constexpr DWORD kAckMinimised = 0x00001000u;
constexpr DWORD kAckBeepAtEnd = 0x04000000u;
constexpr DWORD kAckBit28 = 0x10000000u;

DWORD SetBit(DWORD word, DWORD bit, BOOL on) {
    return on ? word | bit : word & ~bit;
}
} // namespace

DWORD FieldOf(DWORD word, SettingField field) {
    return (word & MaskOf(field)) >> field.shift;
}

DWORD WithField(DWORD word, SettingField field, int value) {
    // This comes before the range check, so even a refused value returns a word without its upper
    // half.
    word &= 0xFFFFu;
    if (value < 0 || static_cast<DWORD>(value) > (MaskOf(field) >> field.shift)) {
        return word;
    }
    return (word & ~MaskOf(field)) | (static_cast<DWORD>(value) << field.shift);
}

OnOffChoice OpenOnOffChoice(DWORD word, SettingField field) {
    OnOffChoice c;
    c.word = word;
    const int v = static_cast<int>(FieldOf(word, field));
    c.on = v != 0;
    // Value 3 opens as entry 2 and returns as 3. Value 0 opens as off with entry 1, so switching
    // on without touching the list gives 2.
    c.entry = c.on ? v - 1 : 1;
    return c;
}

int ShownValue(const OnOffChoice& choice) {
    return choice.on ? choice.entry + 1 : 0;
}

DWORD OnOffResult(const OnOffChoice& choice, SettingField field) {
    return WithField(choice.word, field, ShownValue(choice));
}

UINT Option1Icon(int value) {
    return value >= 0 && value <= 3 ? 1111u + static_cast<UINT>(value) : 1111u;
}

UINT Option2Icon(int value) {
    return value == 0 ? 1122u : 1121u;
}

DensityChoice OpenDensityChoice(DWORD word, int entries) {
    DensityChoice c;
    c.word = word;
    const int v = static_cast<int>(FieldOf(word, kFieldDensity));
    c.entry = v < entries ? v : -1;
    return c;
}

DWORD DensityResult(const DensityChoice& choice) {
    return WithField(choice.word, kFieldDensity, choice.entry);
}

UINT DensityIcon(int value) {
    return value >= 0 && value <= 4 ? 152u + static_cast<UINT>(value) : 0u;
}

DWORD PowerSaveResult(DWORD word, BOOL on) {
    return WithField(word, kFieldPowerSave, on ? 1 : 0);
}

AckChoice OpenAckChoice(DWORD word) {
    AckChoice c;
    // These bits go at opening, so the result lacks them even when no box was changed.
    c.kept = word & ~kAckDropped;
    c.minimised = (c.kept & kAckMinimised) != 0;
    c.beepAtEnd = (c.kept & kAckBeepAtEnd) != 0;
    c.bit28 = (c.kept & kAckBit28) != 0;
    return c;
}

DWORD AckResult(const AckChoice& choice) {
    DWORD word = SetBit(choice.kept, kAckMinimised, choice.minimised);
    word = SetBit(word, kAckBeepAtEnd, choice.beepAtEnd);
    return SetBit(word, kAckBit28, choice.bit28);
}

UINT ModelTextId(DWORD model) {
    switch (model) {
    case 68:
        return 7102;
    case 69:
        return 7103;
    case 70:
        return 7101;
    default:
        return 7037;
    }
}

BOOL ModelAllowsSettings(DWORD model, BOOL before) {
    return model == 0 ? before : model != 69;
}

} // namespace tsncp
