// The music as one stream of 44,100 Hz stereo 16-bit samples, cut into refresh ticks of 735
// samples. Every consumer (the audio device, the silent timer, the stepped clock) pulls from it,
// so the same module gives the same samples and the same ticks whatever the pieces asked for.
#pragma once
#include <cstdint>

#include "platform/machine/audio_format.h"

// Position and row of the last tick handed out, as one word so a reader never pairs the
// position of one row with the row number of another.
struct AudioPlayState {
    int32_t songPosition;
    int32_t pattern;
    int32_t row;
};

// Forgets the player, the ticks and the loop flag (kit defaults and close).
void audioStreamReset();
// The player was started again from its first position: the ticks, the staged samples and the
// loop flag start from nothing, as after the first start. The caller holds the audio lock.
void audioStreamRestart();
// Runs once after every completed tick (null: none); installed by the timer synchronisation.
void audioStreamSetTickCallback(void (*onTick)());
// Starts or stops pulling from the player (an xmp_context; null plays silence). The caller holds
// the audio lock while a device or timer may be rendering.
void audioStreamSetPlayer(void* player);
// Mutes every channel until the music reaches order position `position`, for a fast-forward no
// one hears or records (a jump, --from, its target one position later): libxmp mixes no muted
// channel, so the music runs several times faster, and every voice moves through its sample as
// when mixed. The position before the target plays unmuted, so that the mixer's volume ramps and
// click removal are those of a whole run again when the target is reached. 0: nothing muted.
// Safe from any thread; the muting itself happens where the stream renders.
void audioStreamQuietUntil(int32_t position);
// Fills frameCount stereo frames; runs the tick callback for every 735 frames completed.
void audioStreamRender(int16_t* out, int32_t frameCount);
// Safe to call from any thread.
AudioPlayState audioStreamPlayState();
// The state of tick number tick (from 0) as it was rendered, for a reader that is behind the
// renderer; false when that tick is not rendered yet or too long ago. Safe from any thread.
bool audioStreamTickState(uint32_t tick, AudioPlayState* state);
// Ticks completed since the reset.
uint32_t audioStreamTicks();
// True once the player has gone back to an earlier order position (loop or jump back); then
// *fromPosition and *toPosition name the jump.
bool audioStreamLooped(int32_t* fromPosition, int32_t* toPosition);
// True once the player has stopped; the stream goes on with silence. For the thread that renders
// (the stepped clock asks it after every frame).
bool audioStreamEnded();
