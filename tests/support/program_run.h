// The one harness of the tests that run the built program itself: in a given directory, with
// extra environment assignments, under a time limit, capturing the exit code and both streams.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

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
    const std::string command = "cd '" + directory + "' && timeout -k 5 " + std::to_string(seconds) + " env " +
                                environment + " '" + program + "' " + arguments + " > run-stdout.txt 2> run-stderr.txt";
    const int status = std::system(command.c_str());
    ProgramRunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readWholeFile(directory + "/run-stdout.txt");
    result.err = readWholeFile(directory + "/run-stderr.txt");
    return result;
}
