// The show's state record and its reset.
#include "control/show_state.h"

#include <utility>

#include "core/arena.h"
#include "core/texture_slots.h"

// Parts, driver and snapshots share this one record, so assigning it whole resets or restores them
// together.
ShowState showState;

void resetShowState()
{
    showState = ShowState{};
    setDefaultClipWindow(&showState.render);
}

void applyTextureExchange(bool exchanged)
{
    // A second swap would undo the first, so a repeated request must change nothing.
    if (exchanged == showState.texturesExchanged) return;
    std::swap(textureBank[pictureAShiftedSlot], textureBank[pictureBSlot]);
    showState.texturesExchanged = exchanged;
}
