/*
 * Each dialog here reads the shared settings word when it opens, keeps its working choice in a
 * member while the user clicks, and on OK merges that choice into the word and stores it. Clicks
 * change only the controls, the icon and the member, so leaving by another way than OK stores
 * nothing. Dialogs A and B share one class and differ only in their layout; the power-save dialog
 * also applies its setting at once.
 */
#include "job_setting_dialogs.h"

#include "combo_list.h"
#include "library_export.h"

using namespace tsncp;

namespace {
constexpr int kComboC = 130;
constexpr int kIconControl = 120;
// The same number as kComboC, but in a different dialog, so the two never meet.
constexpr int kRadioPowerOn = 130;
constexpr int kRadioPowerOff = 140;

int Selected(HWND combo) {
    return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
}
} // namespace

// The numbers follow Layout's order: dialog, icon, on button, off button, combo box, string list.
CJobSettingADlg::CJobSettingADlg()
    : COnOffSettingDlg({300, 1110, 301, 302, 303, 6001, kFieldOption1, Option1Icon}) {}

CJobSettingBDlg::CJobSettingBDlg()
    : COnOffSettingDlg({400, 1120, 402, 403, 150, 6003, kFieldOption2, Option2Icon}) {}

// Takes a field value, not a combo index: 0 is off, and entry n of the combo box is value n + 1.
void COnOffSettingDlg::Show(int value) {
    ShowIcon(m_layout.icon, m_layout.iconOf(value));
}

BOOL COnOffSettingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_choice = OpenOnOffChoice(QueryGdiJobSettings(), m_layout.field);
    HWND combo = Item(m_layout.combo);
    // The list must be filled before the selection below, as an empty combo box has no entry to
    // select.
    FillComboFromIdList(combo, m_layout.list);
    Check(m_choice.on ? m_layout.radioOn : m_layout.radioOff, TRUE);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(m_choice.entry), 0);
    ::EnableWindow(combo, m_choice.on);
    Show(static_cast<int>(FieldOf(m_choice.word, m_layout.field)));
    return TRUE;
}

void COnOffSettingDlg::OnControl(UINT id, UINT code) {
    HWND combo = Item(m_layout.combo);
    if (static_cast<int>(id) == m_layout.radioOn && code == BN_CLICKED) {
        ::EnableWindow(combo, TRUE);
        ::CheckRadioButton(m_hWnd, m_layout.radioOn, m_layout.radioOff, m_layout.radioOn);
        m_choice.on = TRUE;
        // The combo box keeps its selection while disabled, so turning the setting on again brings
        // back the former entry. With entry 2 selected, the icon shown is that of value 3.
        m_choice.entry = Selected(combo);
        Show(m_choice.entry + 1);
    } else if (static_cast<int>(id) == m_layout.radioOff && code == BN_CLICKED) {
        ::EnableWindow(combo, FALSE);
        ::CheckRadioButton(m_hWnd, m_layout.radioOn, m_layout.radioOff, m_layout.radioOff);
        m_choice.on = FALSE;
        Show(0);
    } else if (static_cast<int>(id) == m_layout.combo && code == CBN_SELCHANGE) {
        m_choice.entry = Selected(combo);
        Show(m_choice.entry + 1);
    }
}

// The controls are read afresh, so the result doesn't depend on which notifications came before.
void COnOffSettingDlg::OnOK() {
    m_choice.on = IsChecked(m_layout.radioOn);
    m_choice.entry = Selected(Item(m_layout.combo));
    m_choice.word = OnOffResult(m_choice, m_layout.field);
    StoreGdiJobSettings(m_choice.word);
    EndDialog(IDOK);
}

BOOL CJobSettingCDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND combo = Item(kComboC);
    const int entries = FillComboFromIdList(combo, 6002);
    // The entry count comes from filling the combo box, so that has to happen first.
    m_choice = OpenDensityChoice(QueryGdiJobSettings(), entries);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(m_choice.entry), 0);
    ShowIcon(kIconControl, DensityIcon(static_cast<int>(FieldOf(m_choice.word, kFieldDensity))));
    return TRUE;
}

void CJobSettingCDlg::OnControl(UINT id, UINT code) {
    if (id == kComboC && code == CBN_SELCHANGE) {
        m_choice.entry = Selected(Item(kComboC));
        // The density entry is passed as it is, without the + 1 of dialogs A and B.
        ShowIcon(kIconControl, DensityIcon(m_choice.entry));
    }
}

void CJobSettingCDlg::OnOK() {
    m_choice.entry = Selected(Item(kComboC));
    m_choice.word = DensityResult(m_choice);
    StoreGdiJobSettings(m_choice.word);
    EndDialog(IDOK);
}

void CPowerSaveDlg::Choose(BOOL on) {
    ::CheckRadioButton(m_hWnd, kRadioPowerOn, kRadioPowerOff, on ? kRadioPowerOn : kRadioPowerOff);
    ShowIcon(kIconControl, on ? kIconPowerSaveOn : kIconPowerSaveOff);
}

BOOL CPowerSaveDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_dwWord = QueryGdiJobSettings();
    Choose(FieldOf(m_dwWord, kFieldPowerSave) != 0);
    return TRUE;
}

void CPowerSaveDlg::OnControl(UINT id, UINT code) {
    if (code == BN_CLICKED && (id == kRadioPowerOn || id == kRadioPowerOff)) {
        Choose(id == kRadioPowerOn);
    }
}

void CPowerSaveDlg::OnOK() {
    const BOOL on = IsChecked(kRadioPowerOn);
    m_dwWord = PowerSaveResult(m_dwWord, on);
    // The word is stored first, then the power-saving operation is issued for the same on or off
    // state.
    StoreGdiJobSettings(m_dwWord);
    SetPowerSaving(PowerSaveOperation(on), kPowerSaveMinutes);
    EndDialog(IDOK);
}
