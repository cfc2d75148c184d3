// The one harness of the tests that run the built program itself: in a given directory, with
// extra environment assignments, under a time limit, capturing the exit code and both streams.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct ProgramRunResult {
    int exitCode = -1;
    std::string out, err;
};

inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// CI=true: the bootstrap has installed every tool the tests use, so a missing one is a failure.
inline bool runningUnderCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// Whether `tool` is on PATH. Without it a test leaves out `what`: a failure under CI=true, else
// one line on standard output saying what is left out and why.
inline bool toolAvailable(const char* tool, const char* what)
{
    if (std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) == 0) return true;
    if (runningUnderCi())
        ADD_FAILURE() << what << " needs " << tool << ", which is not on PATH (scripts/bootstrap installs it)";
    else
        std::printf("SKIPPED: %s: %s is not installed\n", what, tool);
    return false;
}

// Runs GLIMMORA_BINARY_DIR/glimmora with `arguments` in `directory`, after the environment
// assignments in `environment` (e.g. "PATH=/nonexistent"). A run that hangs is ended after
// `seconds` and gives exit code 124. The streams go to run-stdout.txt and run-stderr.txt there.
inline ProgramRunResult runProgram(const std::string& directory, const std::string& arguments,
                                   const std::string& environment = "", int seconds = 300)
{
    const std::string program = GLIMMORA_BINARY_DIR "/glimmora";
    std::error_code error;
    if (!std::filesystem::exists(program, error)) {
        ADD_FAILURE() << "the program " << program << " is not built";
        return {};
    }
    // The viewer's settings go into the run's own folder, never the user's (environment may say otherwise).
    const std::string command = "cd '" + directory + "' && timeout -k 5 " + std::to_string(seconds) +
                                " env XDG_CONFIG_HOME='" + directory + "/.config' env " + environment + " '" + program +
                                "' " + arguments + " > run-stdout.txt 2> run-stderr.txt";
    const int status = std::system(command.c_str());
    ProgramRunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readWholeFile(directory + "/run-stdout.txt");
    result.err = readWholeFile(directory + "/run-stderr.txt");
    return result;
}
