// The page's side of the music output: called once per presented frame.
#pragma once

// Hands the output more music when its queue runs short and turns the newly heard ticks into
// refresh ticks of the show's clock.
void webAudioPump();
