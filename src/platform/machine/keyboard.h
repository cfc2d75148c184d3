// The stand-in for the keyboard BIOS, as the show reads it.
#pragma once

bool keyboardKeyWaiting();  // does not remove the key; reads only the queue
int keyboardReadChar();     // removes one waiting key; 27 is Escape
