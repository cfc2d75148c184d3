// The one record of the display the platform is showing.
#include "platform/machine/display_state.h"

ActiveDisplay activeDisplay;
