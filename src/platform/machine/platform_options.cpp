// The one record of the program's options.
#include "platform/machine/platform_options.h"

PlatformOptions platformOptions;
