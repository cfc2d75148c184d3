// Choosing how this run meets time and the outside world.
#pragma once

// From platformOptions.stepped (--capture, --stats and --video ask for a stepped run): the run's
// backend, and the music kit's tick source that goes with it. Called once the options are read,
// before the kit opens its device or anything is presented; again whenever the options change.
void chooseRunBackend();
