// What the settings dialogs show and write, as plain functions over the
// settings words: the job-setting dialogs A, B and C, power save, the
// notification word and the answer of a printer-model update.
#pragma once

#include "windows.h"

namespace tsncp {

// One field of GDIJobSettings: its lowest bit and its width in bits.
struct SettingField {
    int shift;
    int width;
};
inline constexpr SettingField kFieldOption1{0, 2}; // dialog A
inline constexpr SettingField kFieldOption2{2, 2}; // dialog B
inline constexpr SettingField kFieldDensity{4, 3}; // dialog C
inline constexpr SettingField kFieldPowerSave{7, 1};

DWORD FieldOf(DWORD word, SettingField field);
// The word with the field set to value: the other bits 0-15 kept, bits
// 16-31 cleared. A value that does not fit the field leaves the field as it was.
DWORD WithField(DWORD word, SettingField field, int value);

// Dialogs A and B: an on/off choice and, when on, a combo entry k for value k + 1.
struct OnOffChoice {
    DWORD word = 0;  // the whole settings word as read
    BOOL on = FALSE; // the on radio button is checked
    int entry = 1;   // the combo box's selected entry
};
OnOffChoice OpenOnOffChoice(DWORD word, SettingField field);
// The value the dialog's picture shows now.
int ShownValue(const OnOffChoice& choice);
// What OK writes.
DWORD OnOffResult(const OnOffChoice& choice, SettingField field);
// The icons of dialog A (values 0-3) and dialog B (off, on).
UINT Option1Icon(int value);
UINT Option2Icon(int value);

// Dialog C: combo entry k stands for density k. A density the list does not
// hold (5 to 7) selects no entry (-1), and OK then keeps it.
struct DensityChoice {
    DWORD word = 0;
    int entry = -1;
};
DensityChoice OpenDensityChoice(DWORD word, int entries);
DWORD DensityResult(const DensityChoice& choice);
// 152-156 for densities 0-4, 0 (no icon) for any other.
UINT DensityIcon(int value);

// Power save: bit 7; the library is asked to switch with operation 0 (on,
// 15 minutes) or 2 (off).
inline constexpr UINT kIconPowerSaveOn = 150;
inline constexpr UINT kIconPowerSaveOff = 151;
inline constexpr int kPowerSaveMinutes = 15;
DWORD PowerSaveResult(DWORD word, BOOL on);
inline int PowerSaveOperation(BOOL on) {
    return on ? 0 : 2;
}

// The notification word: the dialog keeps it with bits 0, 24 and 25
// cleared and sets or clears bit 12 (601), 26 (602) and 28 (603).
struct AckChoice {
    DWORD kept = 0;
    BOOL minimised = FALSE; // 601
    BOOL beepAtEnd = FALSE; // 602
    BOOL bit28 = FALSE;     // 603
};
AckChoice OpenAckChoice(DWORD word);
DWORD AckResult(const AckChoice& choice);

// The model text of an UpdatePrinterModel result (7101-7103, else 7037).
UINT ModelTextId(DWORD model);
// Whether commands 8011 and 8012 may be enabled after an update that gave
// model: 0 (nothing identified) leaves them as they were.
BOOL ModelAllowsSettings(DWORD model, BOOL before);

} // namespace tsncp
