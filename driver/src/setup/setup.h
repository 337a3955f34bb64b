// What the other families of the driver use of the device set-up: the PDEV, the
// data files, the file layer, the settings file and the string routines.
#pragma once

#include "data_files.h"
#include "file_layer.h"
#include "settings_file.h"
#include "string_utils.h"
