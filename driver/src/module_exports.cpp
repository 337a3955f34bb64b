// The shared object TSGDI: the entry point the engine binds by name. Naming it
// here links the whole driver into the image.
#include "tsgdi.h"

[[gnu::used]] static const void* const kEntryPoint =
    reinterpret_cast<const void*>(&DrvEnableDriver);
