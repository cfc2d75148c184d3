/*
 * Makes temporary directories for the music tests and drives the kit through its start-up calls,
 * either to try one load and close again or to leave a module playing. The playing module's handle
 * is shared through testModule, so stopSteppedKit belongs after a successful startSteppedKit, one
 * module at a time.
 */
#include "support/music_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/music/music_kit.h"
#include "platform/run/backend_choice.h"
#include "platform/run/options.h"

TemporaryDirectory::TemporaryDirectory(const char* name)
{
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / ("glimmora-" + std::string(name) + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so pattern must be writable, and it is
    // copied to path only on success.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code error;
    if (!path.empty()) std::filesystem::remove_all(path, error);
}

namespace {
void* testModule = nullptr;
}  // namespace

int kitLoadCode(const std::string& fileName)
{
    platformOptions.stepped = true;
    chooseRunBackend();
    int32_t period = 0;
    void* module = nullptr;
    EXPECT_EQ(kitConfigDefaults(), 0);
    EXPECT_EQ(kitDetectDevice(), 0);
    EXPECT_EQ(kitMeasureRefresh(&period), 0);
    EXPECT_EQ(kitInit(), 0);
    const int code = kitLoadModule(fileName.c_str(), 1, nullptr, &module);
    // A refused load leaves no module to free, but the kit is closed either way.
    if (code == 0) {
        EXPECT_EQ(kitFreeModule(module), 0);
    }
    EXPECT_EQ(kitClose(), 0);
    return code;
}

bool startSteppedKit(const std::string& fileName, void (*onTick)())
{
    platformOptions.stepped = true;
    chooseRunBackend();
    int32_t period = 0;
    void* play = nullptr;
    // The && chain stops at the first nonzero code, and period goes through kitMeasureRefresh
    // before kitSyncTimer takes it.
    const bool started = kitConfigDefaults() == 0 && kitDetectDevice() == 0 && kitMeasureRefresh(&period) == 0 &&
                         kitInit() == 0 && kitLoadModule(fileName.c_str(), 1, nullptr, &testModule) == 0 &&
                         kitSyncTimer(period, onTick, nullptr, nullptr) == 0 &&
                         kitPlayModule(testModule, 0, &play) == 0;
    EXPECT_TRUE(started) << fileName;
    return started;
}

void stopSteppedKit()
{
    EXPECT_EQ(kitStopModule(testModule), 0);
    EXPECT_EQ(kitFreeModule(testModule), 0);
    EXPECT_EQ(kitClose(), 0);
}
