// The one place that names both backends: everything else reaches the chosen one through
// runBackend() and the kit's tick source, so neither backend's files are called back from below.
#include "platform/run/backend_choice.h"

#include "platform/machine/platform_options.h"
#include "platform/music/music_backend.h"
#include "platform/run/run_backend.h"

extern const RunBackend windowRunBackend;
extern const RunBackend steppedRunBackend;
extern const KitTickSource windowTickSource;
extern const KitTickSource steppedTickSource;

void chooseRunBackend()
{
    const bool stepped = platformOptions.stepped;
    setRunBackend(stepped ? steppedRunBackend : windowRunBackend);
    musicSetTickSource(stepped ? steppedTickSource : windowTickSource);
}
