// Helpers shared by the music tests: temporary directories and a kit driven without any device.
#pragma once
#include <string>

#include "support/program_run.h"
#include "support/xm_fixture.h"

// A fresh directory under the system's temporary directory ("glimmora-NAME-" and six random
// characters; path empty when none could be made), removed with all it holds by the destructor.
struct TemporaryDirectory {
    explicit TemporaryDirectory(const char* name = "music");
    ~TemporaryDirectory();
    std::string path;
};

// Loads the module through the kit's first five steps with the stepped clock (no audio device)
// and returns kitLoadModule's code; the kit is closed again.
int kitLoadCode(const std::string& fileName);

// Runs the kit up to playback with the stepped clock; ticks then come only from audioStreamRender.
// Returns false (with a test failure) when a step fails.
bool startSteppedKit(const std::string& fileName, void (*onTick)());
void stopSteppedKit();

// Runs the built glimmora in the directory with SDL's dummy video and audio drivers; a hang ends
// after the time limit with exit code 124.
inline ProgramRunResult runGlimmora(const std::string& directory, const std::string& arguments, int seconds = 120)
{
    return runProgram(directory, arguments, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", seconds);
}

// A temporary directory holding a fixture module as sonora.xm.
struct ShowDirectory {
    explicit ShowDirectory(const TestModuleShape& shape = {})
    {
        writeBytes(directory.path + "/sonora.xm", buildTestModule(shape));
    }
    const std::string& path() const { return directory.path; }
    TemporaryDirectory directory;
};
