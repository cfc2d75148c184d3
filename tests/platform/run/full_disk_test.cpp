// A capture that runs out of room: on a small tmpfs (where the test may mount one), partly filled
// beforehand, and under a file-size limit with SIGXFSZ ignored. Whatever the point of failure, the
// files left are readable and agree with each other: whole lines only, a WAV header that counts
// exactly the samples in the file, no cut or temporary PNG, and one line naming the file and the
// frame up to which the capture is complete.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {
const std::string module = GLIMMORA_BINARY_DIR "/sonora.xm";

std::vector<std::string> namesIn(const std::string& directory)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(listing);
    }
    return names;
}

uint32_t read32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Every line whole and of the given form; the number of lines.
size_t checkWholeLines(const std::string& text, const std::regex& form, const std::string& what)
{
    EXPECT_TRUE(text.empty() || text.back() == '\n') << what << " ends inside a line";
    size_t count = 0;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++count)
        EXPECT_TRUE(std::regex_match(text.substr(start, end - start), form))
            << what << ": " << text.substr(start, end - start);
    return count;
}

// The capture in cap after a run that failed to write: consistent up to the frame its line names.
void checkReadableCapture(const std::string& dir, const std::string& name, const ProgramRunResult& run,
                          const std::string& what)
{
    const std::string cap = dir + "/" + name;
    EXPECT_EQ(run.exitCode, 1) << what << ": " << run.err;
    static const std::regex failure("glimmora: cannot write ([^:]+): [^;\n]+; the capture in [^ ]+ "
                                    "(is complete up to frame ([0-9]+)|holds no whole frame)\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(run.err, match, failure)) << what << ": one line, naming file and frame:\n" << run.err;
    EXPECT_EQ(match[1].str().rfind(name + "/", 0), 0u) << what << ": " << run.err;
    const long complete = match[3].matched ? std::stol(match[3].str()) : -1;
    const size_t wholeFrames = static_cast<size_t>(complete + 1);

    const size_t frameLines =
        checkWholeLines(readWholeFile(cap + "/frames.txt"), std::regex("[0-9]+ [0-9a-f]{16}"), what + ", frames.txt");
    EXPECT_EQ(frameLines, wholeFrames) << what;
    const std::string clock = readWholeFile(cap + "/clock.txt");
    checkWholeLines(clock, std::regex("[0-9]+ [0-9]+ [0-9]+"), what + ", clock.txt");
    if (!clock.empty()) {
        const size_t lastLine = clock.rfind('\n', clock.size() - 2);
        const long refreshes = std::stol(clock.substr(lastLine == std::string::npos ? 0 : lastLine + 1));
        EXPECT_LE(refreshes, complete + 1) << what << ": clock.txt runs past the last whole frame";
    }

    const std::string wav = readWholeFile(cap + "/sonora.wav");
    if (!wav.empty()) {
        ASSERT_GE(wav.size(), 44u) << what;
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << what;
        EXPECT_EQ(read32(wav, 4), wav.size() - 8) << what;
        EXPECT_EQ(read32(wav, 40), wav.size() - 44) << what;
        EXPECT_EQ(wav.size() - 44, wholeFrames * 735 * 4) << what;
    }

    for (const std::string& name : namesIn(cap)) {
        EXPECT_NE(name[0], '.') << what << ": a temporary file is left: " << name;
        int index = 0;
        if (std::sscanf(name.c_str(), "frame-%6d.png", &index) != 1) continue;
        const std::string png = readWholeFile(cap + "/" + name);
        EXPECT_TRUE(png.size() > 12 && png.compare(png.size() - 8, 4, "IEND") == 0) << what << ": cut " << name;
        EXPECT_LE(index, complete + 1) << what << ": " << name;
    }
}

class FullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/glimmora-full-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        if (mounted) std::system(("umount '" + dir + "/disk'").c_str());
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string dir;
    bool mounted = false;
};

TEST_F(FullDisk, ASmallTmpfsLeavesAReadableCapture)
{
    mkdir((dir + "/disk").c_str(), 0755);
    mounted = std::system(("mount -t tmpfs -o size=2m tmpfs '" + dir + "/disk' 2> /dev/null").c_str()) == 0;
    if (!mounted) GTEST_SKIP() << "cannot mount a tmpfs here (not root, or no mount permission): skipped";
    struct Case {
        int filledKb;  // of the 2 MB, before the run
        const char* options;
    };
    const Case cases[] = {{0, ""}, {1024, ""}, {1950, ""}, {0, "--every 0"}, {1900, "--every 0"}, {0, "--every 7"}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.filledKb) + " KB filled, " + c.options;
        std::system(("rm -rf '" + dir + "/disk/'*").c_str());
        if (c.filledKb > 0)
            std::system(
                ("head -c " + std::to_string(c.filledKb * 1024) + " /dev/zero > '" + dir + "/disk/filler'").c_str());
        const ProgramRunResult run =
            runProgram(dir, "--module '" + module + "' --capture disk/cap " + c.options, "", 120);
        checkReadableCapture(dir, "disk/cap", run, what);
    }
}

TEST_F(FullDisk, AFileSizeLimitLeavesAReadableCapture)
{
    struct Case {
        int blocks;  // of 512 bytes, for each file
        const char* options;
    };
    // The WAV passes the limit first; with pictures of every frame a PNG does, at once or later.
    const Case cases[] = {{1000, "--every 0"}, {30, ""}, {60, ""}, {1001, "--every 3"}};
    for (const Case& c : cases) {
        const std::string what = "ulimit -f " + std::to_string(c.blocks) + ", " + c.options;
        std::system(("rm -rf '" + dir + "/cap'").c_str());
        const ProgramRunResult run = runProgram(
            dir, "--module '" + module + "' --capture cap " + c.options,
            "sh -c \"trap '' XFSZ; ulimit -f " + std::to_string(c.blocks) + "; exec \\\"\\$0\\\" \\\"\\$@\\\"\"", 120);
        checkReadableCapture(dir, "cap", run, what);
    }
}
}  // namespace

namespace {
// F12 onto a full disk: one line, no file left (neither a cut picture nor a temporary one), no
// text of libpng's own, and the run goes on to its end.
TEST_F(FullDisk, AScreenshotThatCannotBeWrittenLeavesNothingAndSaysSoOnce)
{
    mkdir((dir + "/disk").c_str(), 0755);
    mounted = std::system(("mount -t tmpfs -o size=64k tmpfs '" + dir + "/disk' 2> /dev/null").c_str()) == 0;
    struct Case {
        const char* what;
        std::string shots;
        std::string environment;
    };
    std::vector<Case> cases = {
        {"a file-size limit", "limited", "sh -c \"trap '' XFSZ; ulimit -f 8; exec \\\"\\$0\\\" \\\"\\$@\\\"\""}};
    if (mounted) {
        std::system(("head -c 60000 /dev/zero > '" + dir + "/disk/filler'").c_str());
        mkdir((dir + "/disk/shots").c_str(), 0755);
        cases.push_back({"a full tmpfs", "disk/shots", ""});
    } else {
        std::cout << "cannot mount a tmpfs here: the full-disk case is skipped, the file-size limit is tried\n";
    }
    mkdir((dir + "/limited").c_str(), 0755);
    for (const Case& c : cases) {
        const ProgramRunResult run =
            runProgram(dir, "--module '" + module + "' --capture --shots " + c.shots + " --key 3:128 --key 6:27",
                       c.environment, 60);
        // The show goes on to its end, which then says that an output could not be written.
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.err;
        static const std::regex line("glimmora: cannot write [^ ]+/glimmora-[0-9]{8}-[0-9]{6}\\.png: [^\n]+\n");
        EXPECT_TRUE(std::regex_match(run.err, line)) << c.what << ": " << run.err;
        EXPECT_TRUE(namesIn(dir + "/" + c.shots).empty()) << c.what << ": " << namesIn(dir + "/" + c.shots).size();
    }
}
}  // namespace
