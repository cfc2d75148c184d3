// The viewer's settings file: where it is, what a damaged or unwritable one does, and that what is
// written is read back.
#include "platform/run/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/music_test_support.h"

namespace {
class SettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
    }
    TemporaryDirectory folder{"settings"};
    const std::string dir = folder.path;
};

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsPath, FollowsXdgConfigHomeElseHome)
{
    char path[64];
    ASSERT_TRUE(settingsPath("/cfg", "/home/u", path, sizeof path));
    EXPECT_STREQ(path, "/cfg/glimmora/settings");
    ASSERT_TRUE(settingsPath(nullptr, "/home/u", path, sizeof path));
    EXPECT_STREQ(path, "/home/u/.config/glimmora/settings");
    // A relative XDG_CONFIG_HOME is to be ignored; an empty one too.
    ASSERT_TRUE(settingsPath("cfg", "/home/u", path, sizeof path));
    EXPECT_STREQ(path, "/home/u/.config/glimmora/settings");
    ASSERT_TRUE(settingsPath("", "/home/u", path, sizeof path));
    EXPECT_STREQ(path, "/home/u/.config/glimmora/settings");
    EXPECT_FALSE(settingsPath(nullptr, nullptr, path, sizeof path));
    EXPECT_FALSE(settingsPath(nullptr, "", path, sizeof path));
    char tiny[8];
    EXPECT_FALSE(settingsPath("/cfg", nullptr, tiny, sizeof tiny));
}

TEST_F(SettingsFile, WhatIsWrittenIsReadBackAndMissingFoldersAreMade)
{
    const std::string path = dir + "/config/glimmora/settings";
    char problem[256] = "";
    ViewerSettings settings;
    EXPECT_EQ(readSettings(path.c_str(), &settings, problem, sizeof problem), SettingsRead::missing);
    EXPECT_EQ(settings.volumePercent, 100);
    EXPECT_FALSE(settings.muted);
    for (const ViewerSettings written : {ViewerSettings{40, true}, ViewerSettings{0, false}, ViewerSettings{100, true}}) {
        ASSERT_TRUE(writeSettings(path.c_str(), written, problem, sizeof problem)) << problem;
        ViewerSettings read{77, false};
        ASSERT_EQ(readSettings(path.c_str(), &read, problem, sizeof problem), SettingsRead::read) << problem;
        EXPECT_EQ(read.volumePercent, written.volumePercent);
        EXPECT_EQ(read.muted, written.muted);
    }
    // Written whole under a temporary name and renamed: nothing else is left in the folder.
    EXPECT_EQ(std::system(("test \"$(ls -A '" + dir + "/config/glimmora')\" = settings").c_str()), 0);
}

TEST_F(SettingsFile, ADamagedFileIsIgnoredAndSaysWhy)
{
    struct Case {
        const char* contents;
        const char* problem;  // in what readSettings says
    };
    const std::string longLine(300, 'x');
    const Case cases[] = {
        {"volume=101\n", "line 2: volume=101"},  // after the good first line below
        {"volume=-5\n", "line 2"},
        {"volume=50%\n", "line 2"},
        {"# mine\nmuted=yes\n", "line 3"},
        {"volume 50\n", "not key=value"},
        {"colour=red\n", "colour=red is not a setting"},
        {"\x7f" "ELF\x02\x01", "line 2"},
        {longLine.c_str(), "too long"},
    };
    const std::string path = dir + "/settings";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        std::ofstream(path, std::ios::binary) << "volume=30\n" << c.contents;
        ViewerSettings settings;
        char problem[256] = "";
        EXPECT_EQ(readSettings(path.c_str(), &settings, problem, sizeof problem), SettingsRead::damaged);
        EXPECT_NE(std::string(problem).find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(settings.volumePercent, 100);  // none of a damaged file is taken, not even its good lines
    }
    // Comments, blank lines and a last line without its newline are no damage.
    std::ofstream(path, std::ios::binary) << "# kept by glimmora\n\nmuted=1\nvolume=30";
    ViewerSettings settings;
    char problem[256] = "";
    ASSERT_EQ(readSettings(path.c_str(), &settings, problem, sizeof problem), SettingsRead::read) << problem;
    EXPECT_EQ(settings.volumePercent, 30);
    EXPECT_TRUE(settings.muted);
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenSaysWhyAndKeepsTheOldOne)
{
    // A folder on the way that is a file: no one can write there, root neither.
    std::ofstream(dir + "/glimmora") << "not a folder";
    char problem[256] = "";
    EXPECT_FALSE(writeSettings((dir + "/glimmora/settings").c_str(), ViewerSettings{50, false}, problem, sizeof problem));
    EXPECT_NE(std::string(problem).find("Not a directory"), std::string::npos) << problem;

    // The settings path itself a folder: the rename fails, the temporary file is removed.
    ASSERT_EQ(mkdir((dir + "/taken").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/taken/settings").c_str(), 0700), 0);
    EXPECT_FALSE(writeSettings((dir + "/taken/settings").c_str(), ViewerSettings{50, false}, problem, sizeof problem));
    EXPECT_NE(problem[0], '\0');
    EXPECT_EQ(std::system(("test \"$(ls -A '" + dir + "/taken')\" = settings").c_str()), 0);

    // A file that exists stays as it was when a new one cannot be made beside it.
    const std::string path = dir + "/kept/settings";
    ASSERT_TRUE(writeSettings(path.c_str(), ViewerSettings{20, true}, problem, sizeof problem)) << problem;
    const std::string before = contentsOf(path);
    ASSERT_EQ(chmod((dir + "/kept").c_str(), 0500), 0);
    if (geteuid() != 0) {  // root writes into a read-only folder
        EXPECT_FALSE(writeSettings(path.c_str(), ViewerSettings{90, false}, problem, sizeof problem));
        EXPECT_EQ(contentsOf(path), before);
    }
    chmod((dir + "/kept").c_str(), 0700);
}
}  // namespace
