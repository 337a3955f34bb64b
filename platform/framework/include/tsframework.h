// The application framework the programs are written on: run-time classes,
// objects and their archives, strings, files and object lists. Programs
// include this one header.
#pragma once

#include "fw_archive.h"
#include "fw_collections.h"
#include "fw_exception.h"
#include "fw_file.h"
#include "fw_object.h"
#include "fw_string.h"
