// The show on a finer grid is the 320 x 240 show: frames of every part at S = 2 and S = 4,
// reduced by S x S box averaging, stay close to the same frames at S = 1. A length left at its
// 320 x 240 value (a text, a clip window, a line, the interference's coordinates) moves or
// shrinks a feature by a large part of the picture and fails the bound.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Picture readPicture(const std::string& path)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

// The fine picture reduced by S x S box averaging to the size of `base`.
Picture boxReduced(const Picture& fine, int scale)
{
    Picture out;
    out.width = fine.width / scale;
    out.height = fine.height / scale;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum += fine.rgb[(static_cast<size_t>(y * scale + dy) * fine.width + x * scale + dx) * 3 + c];
                out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] =
                    static_cast<uint8_t>((sum + scale * scale / 2) / (scale * scale));
            }
    return out;
}

// The columns [left, left + width) of a picture.
Picture middleOf(const Picture& wide, int left, int width)
{
    Picture out;
    out.width = width;
    out.height = wide.height;
    for (int y = 0; y < wide.height; ++y) {
        const uint8_t* row = wide.rgb.data() + (static_cast<size_t>(y) * wide.width + left) * 3;
        out.rgb.insert(out.rgb.end(), row, row + static_cast<size_t>(width) * 3);
    }
    return out;
}

double meanDifference(const Picture& a, const Picture& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
    return sum / static_cast<double>(a.rgb.size());
}

// Frames 1496, 1736, ... 9896: credits, the flight filled, with edges, in its pulsing window and
// letterbox, the interference with words and a flash (6536), the finale with trails, edge lines,
// texts and the fade.
constexpr int firstFrame = 1496;
constexpr int frameStep = 240;
constexpr int lastFrame = 9896;

std::string capture(const std::string& root, const std::string& resolution, const std::string& threads)
{
    const std::string dir = root + "/" + resolution;
    std::filesystem::create_directories(dir);
    const std::string arguments = "--module '" GLIMMORA_BINARY_DIR "/sonora.xm' --capture '" + dir + "' --frames " +
                                  std::to_string(firstFrame) + "-" + std::to_string(lastFrame) + " --every " +
                                  std::to_string(frameStep) + " --key " + std::to_string(lastFrame + 1) +
                                  ":27 --resolution " + resolution + threads;
    const ProgramRunResult run = runProgram(dir, arguments, "", 900);
    EXPECT_EQ(run.exitCode, 0) << resolution << ": " << run.err;
    return dir;
}

std::string framePath(const std::string& dir, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
    return dir + name;
}
}  // namespace

TEST(FinerGrid, BoxAveragedFramesOfEveryPartStayCloseToThe320By240Frames)
{
    const std::string root = std::filesystem::temp_directory_path().string() + "/glimmora-finer-grid-" +
                             std::to_string(::getpid());
    std::filesystem::remove_all(root);
    const std::string base = capture(root, "320x240", "");
    struct Case {
        const char* resolution;
        int scale;
    };
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers, which make every frame many times slower, the finer grid of 2 only.
    const Case cases[] = {{"640x480", 2}};
#else
    const Case cases[] = {{"640x480", 2}, {"1280x960", 4}};
#endif
    for (const Case& c : cases) {
        const std::string fine = capture(root, c.resolution, "");
        for (int frame = firstFrame; frame <= lastFrame; frame += frameStep) {
            SCOPED_TRACE(testing::Message() << c.resolution << " frame " << frame);
            const Picture coarse = readPicture(framePath(base, frame));
            const Picture picture = readPicture(framePath(fine, frame));
            ASSERT_EQ(coarse.width, 320);
            ASSERT_EQ(picture.width, 320 * c.scale);
            ASSERT_EQ(picture.height, 240 * c.scale);
            const double difference = meanDifference(boxReduced(picture, c.scale), coarse);
            std::printf("%s frame %d: mean difference %.2f\n", c.resolution, frame, difference);
            // About 0.6 to 10 as drawn; credits placed for S = 1 at S = 2 give 34.
            EXPECT_LT(difference, 15.0);
        }
    }
    std::filesystem::remove_all(root);
}

// A wider picture is the 4:3 picture seen wider: its middle 320 S columns show what the 4:3 frame
// shows, every part's credits, words and texts in their places relative to the centre and the
// scenes at the same scale. (The middle differs only where the 4:3 clip window's margin or the
// wider background's drawing does.) A text left at its 4:3 column moves by the margin and fails
// the bound.
TEST(FinerGrid, TheMiddleOfAWiderPictureIsThe4By3Picture)
{
    const std::string root = std::filesystem::temp_directory_path().string() + "/glimmora-wider-" +
                             std::to_string(::getpid());
    std::filesystem::remove_all(root);
    const std::string base = capture(root, "320x240", "");
    struct Case {
        const char* resolution;
        int margin;
    };
#if defined(__SANITIZE_ADDRESS__)
    const Case cases[] = {{"424x240", 52}};
#else
    const Case cases[] = {{"424x240", 52}, {"384x240", 32}};
#endif
    for (const Case& c : cases) {
        const std::string wide = capture(root, c.resolution, "");
        for (int frame = firstFrame; frame <= lastFrame; frame += frameStep) {
            SCOPED_TRACE(testing::Message() << c.resolution << " frame " << frame);
            const Picture fourThree = readPicture(framePath(base, frame));
            const Picture picture = readPicture(framePath(wide, frame));
            ASSERT_EQ(picture.width, 320 + 2 * c.margin);
            ASSERT_EQ(picture.height, 240);
            const double difference = meanDifference(middleOf(picture, c.margin, 320), fourThree);
            std::printf("%s frame %d: mean difference %.2f\n", c.resolution, frame, difference);
            // 0 to 1.3 as drawn, up to 6 in the background's flashes (the wider drawing has its frame
            // rules at its own edges, not in its middle); the credits or the words at their 4:3
            // columns give 11 to 21.
            EXPECT_LT(difference, 8.0);
        }
    }
    std::filesystem::remove_all(root);
}

// The finest grid's picture at every aspect is captured whole: the frame read back from display
// memory and its PNG hold the widest picture (5120 x 2880 at 16:9) too.
TEST(FinerGrid, TheFinestGridsPictureOfEveryAspectIsCaptured)
{
    const std::string root = std::filesystem::temp_directory_path().string() + "/glimmora-finest-" +
                             std::to_string(::getpid());
    std::filesystem::remove_all(root);
    struct Case {
        const char* resolution;
        int width, height;
    };
    const Case cases[] = {{"3840x2880", 3840, 2880}, {"4608x2880", 4608, 2880}, {"5120x2880", 5120, 2880}};
    for (const Case& c : cases) {
        const std::string dir = root + "/" + c.resolution;
        std::filesystem::create_directories(dir);
        const ProgramRunResult run = runProgram(dir,
                                                "--module '" GLIMMORA_BINARY_DIR "/sonora.xm' --capture '" + dir +
                                                    "' --frames 0-0 --key 1:27 --resolution " + c.resolution,
                                                "", 300);
        EXPECT_EQ(run.exitCode, 0) << c.resolution << ": " << run.err;
        const Picture picture = readPicture(framePath(dir, 0));
        EXPECT_EQ(picture.width, c.width) << c.resolution;
        EXPECT_EQ(picture.height, c.height) << c.resolution;
    }
    std::filesystem::remove_all(root);
}
