// The device's public and private DEVMODE: defaults, the merge of the
// caller's DEVMODE, the private defaults and the paper table.
#pragma once

#include "pdev.h"

namespace tsgdi {

// The caller's DEVMODE reaches the driver with dmSize + dmDriverExtra bytes
// readable (the engine refuses others). Fields beyond dmSize are not read.

USHORT CheckDevmodeVersion(const DEVMODEW* pdm);
void SetDefaultDevMode(PDEV* pdev);
BOOL ValidateSetDevMode(PDEV* pdev, const DEVMODEW* pdmIn);
// Copies the common public and private lengths of in to out; -1 when either
// has version 0. out is a whole 1548-byte DEVMODE of this driver.
int ConvertDevmode(const DEVMODEW* pdmIn, DriverDevmode* pdmOut);
void SetDefaultPrivDevMode(PDEV* pdev);
BOOL FillDevData(PDEV* pdev, const DEVMODEW* pdm);
BOOL LoadGdircPaperInfo(PDEV* pdev);

// Public fields of the caller's DEVMODE within its dmSize, the rest zero.
DEVMODEW PublicPart(const DEVMODEW* pdm);

// Tone map: dst[i] = brightness[contrast[i]].
void MergeBrightnessContrastMap(BYTE* dst, const BYTE* brightness, const BYTE* contrast);

} // namespace tsgdi
