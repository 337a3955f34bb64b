// The names header compiles on its own; its values are the settings file's own.
#include "nqgdi_ini.h"
