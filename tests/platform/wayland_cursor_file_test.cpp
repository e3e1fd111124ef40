/*
 * The cursor theme's files without a compositor: images read from Xcursor
 * files the test writes (the nominal size nearest the one asked for, the
 * first image of it, files that lie about their lengths refused), and the
 * file found through a theme's folders and the themes it inherits.
 */
#include "wayland_cursor_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The type words appear twice for each chunk, in its table entry and in its own header, and the
// two have to agree.
constexpr uint32_t IMAGE_TYPE = 0xfffd0002u;
constexpr uint32_t COMMENT_TYPE = 0xfffe0001u;

// The nominal size is what a reader picks by; width and height are the real pixel dimensions and
// decide how many bytes the image takes.
struct FileImage {
    uint32_t nominal, width, height, hotX, hotY;
    uint32_t fill;  // every pixel
};

// Appends the word lowest byte first, whatever the host's byte order: IMAGE_TYPE goes in as 02 00
// fd ff.
void Put(std::vector<unsigned char> *bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<unsigned char>(word >> (8 * i)));
}

// An Xcursor file of the images, a comment entry first in its table.
std::vector<unsigned char> CursorFile(const std::vector<FileImage> &images)
{
    std::vector<unsigned char> bytes;
    // One more than the images, for the comment's entry.
    const uint32_t entries = static_cast<uint32_t>(images.size()) + 1;
    Put(&bytes, 0x72756358u);
    Put(&bytes, 16);
    Put(&bytes, 0x10000);
    Put(&bytes, entries);
    // Tracks where the next chunk will start, since the table is written before the chunks it
    // points to. The chunks below must follow in the same order and take exactly the sizes added
    // here. With one 4 × 4 image the table ends at 40, the comment fills 40 to 64, and the image
    // runs from 64 to 164.
    uint32_t position = 16 + entries * 12;
    Put(&bytes, COMMENT_TYPE);
    Put(&bytes, 1);
    Put(&bytes, position);
    const uint32_t commentBytes = 20 + 4;
    position += commentBytes;
    for (const FileImage &image : images) {
        Put(&bytes, IMAGE_TYPE);
        Put(&bytes, image.nominal);
        Put(&bytes, position);
        position += 36 + image.width * image.height * 4;
    }
    for (uint32_t word : {20u, COMMENT_TYPE, 1u, 1u, 4u}) Put(&bytes, word);
    Put(&bytes, 0x74786574u);
    for (const FileImage &image : images) {
        // Nine words make the 36 bytes that the first one declares.
        for (uint32_t word : {36u, IMAGE_TYPE, image.nominal, 1u, image.width, image.height, image.hotX, image.hotY, 50u}) {
            Put(&bytes, word);
        }
        for (uint32_t i = 0; i < image.width * image.height; ++i) Put(&bytes, image.fill);
    }
    return bytes;
}

// The two images of nominal size 32 differ in hotspot and fill, so a reader that took the second
// one would be caught.
const std::vector<FileImage> TWO_SIZES = {
    {24, 24, 24, 3, 4, 0xFF112233u}, {32, 32, 32, 5, 6, 0xFF445566u}, {32, 32, 32, 7, 8, 0xFF778899u}};

// Asked sizes lie on a nominal size, between the two and beyond both ends. 27 is 3 from 24 and 5
// from 32, so it takes 24; 29 is the other way round and takes 32.
struct SizeCase {
    int asked;
    int width;
    uint32_t fill;
};

class CursorSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(CursorSizeTest, TheNearestNominalSizesFirstImageIsRead)
{
    const std::vector<unsigned char> file = CursorFile(TWO_SIZES);
    CursorImage image{};
    ASSERT_TRUE(ParseCursorFile(file.data(), file.size(), GetParam().asked, &image));
    EXPECT_EQ(image.width, GetParam().width);
    EXPECT_EQ(image.height, GetParam().width);
    EXPECT_EQ(image.hotspotX, GetParam().width == 24 ? 3 : 5);
    EXPECT_EQ(image.hotspotY, GetParam().width == 24 ? 4 : 6);
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(GetParam().width * GetParam().width));
    for (uint32_t pixel : image.pixels) ASSERT_EQ(pixel, GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CursorSizeTest,
                         testing::Values(SizeCase{24, 24, 0xFF112233u}, SizeCase{1, 24, 0xFF112233u},
                                         SizeCase{27, 24, 0xFF112233u}, SizeCase{29, 32, 0xFF445566u},
                                         SizeCase{48, 32, 0xFF445566u}));

// Files that lie: each is refused, none read past its end.
TEST(CursorFileTest, MalformedFilesAreRefused)
{
    const std::vector<unsigned char> good = CursorFile({{24, 4, 4, 1, 1, 0xFF000000u}});
    CursorImage image{};
    // The untouched file has to parse, or the refusals below would prove nothing about the changed
    // word.
    ASSERT_TRUE(ParseCursorFile(good.data(), good.size(), 24, &image));
    struct Lie {
        const char *name;
        size_t offset;  // of the word changed
        uint32_t word;
        size_t cut;     // bytes left off the end
    };
    // Header, two table entries and the comment chunk: 16 + 24 + 24 = 64.
    const size_t chunk = 16 + 2 * 12 + 24;  // the image's chunk
    // Offset 16 + 12 + 8 skips the comment's entry and lands on the position in the image's entry.
    // Within the chunk, 4 is the type, 16 the width and 24 the hotspot's x, where 9 lies outside a
    // width of 4. The last row writes the same magic back, so only the cut makes it differ.
    const Lie lies[] = {
        {"magic", 0, 0x12345678u, 0},
        {"header length", 4, 20, 0},
        {"more table entries than bytes", 12, 100000, 0},
        {"an image past the end", 16 + 12 + 8, 1u << 30, 0},
        {"a chunk of another type", chunk + 4, COMMENT_TYPE, 0},
        {"a huge width", chunk + 16, 1u << 20, 0},
        {"a hotspot outside", chunk + 24, 9, 0},
        {"pixels cut short", 0, 0x72756358u, 4},
    };
    for (const Lie &lie : lies) {
        std::vector<unsigned char> bad = good;
        for (int i = 0; i < 4; ++i) bad[lie.offset + static_cast<size_t>(i)] = static_cast<unsigned char>(lie.word >> (8 * i));
        bad.erase(bad.end() - static_cast<std::ptrdiff_t>(lie.cut), bad.end());
        EXPECT_FALSE(ParseCursorFile(bad.data(), bad.size(), 24, &image)) << lie.name;
    }
    EXPECT_FALSE(ParseCursorFile(good.data(), 10, 24, &image)) << "shorter than a header";
}

//----------------------------------------------------------------------------------
// Finding the file
//----------------------------------------------------------------------------------
class CursorThemeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the chosen name over the X's in place.
        char folder[] = "/tmp/calc-cursor-themes-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root = folder;
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    void Write(const std::string &path, const std::string &text)
    {
        const std::string full = root + "/" + path;
        // Makes each parent folder in turn, starting past the root's own slash:
        // "user/default/index.theme" makes user, then user/default. Folders left by an earlier
        // call make mkdir fail, which does no harm.
        for (size_t slash = full.find('/', root.size() + 1); slash != std::string::npos; slash = full.find('/', slash + 1)) {
            mkdir(full.substr(0, slash).c_str(), 0755);
        }
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // search reads it.
        std::ofstream(full) << text;
    }
    std::string Find(const std::string &theme, const std::string &name)
    {
        return FindCursorFile({root + "/user", root + "/system"}, theme, name);
    }

    std::string root;
};

TEST_F(CursorThemeTest, TheThemesOwnFileComesFirstThenTheInheritedOnes)
{
    // The theme is split over both search folders: its index lies under user and its cursors under
    // system, so the search has to join them. The spaces around the equals sign and after the
    // comma must not end up in the names.
    Write("user/default/index.theme", "[Icon Theme]\nName=Default\nInherits = Base, Other\n");
    Write("system/Base/cursors/left_ptr", "base");
    Write("system/Other/cursors/xterm", "other");
    Write("system/default/cursors/hand2", "own");
    EXPECT_EQ(Find("default", "hand2"), root + "/system/default/cursors/hand2");
    EXPECT_EQ(Find("default", "left_ptr"), root + "/system/Base/cursors/left_ptr");
    EXPECT_EQ(Find("default", "xterm"), root + "/system/Other/cursors/xterm");
    EXPECT_EQ(Find("default", "watch"), "");
    EXPECT_EQ(Find("Missing", "left_ptr"), "");
}

TEST_F(CursorThemeTest, ThemesThatInheritEachOtherEndTheSearch)
{
    Write("system/A/index.theme", "[Icon Theme]\nInherits=B\n");
    // A semicolon separates names too, and the repeated A must not keep the search going.
    Write("system/B/index.theme", "[Icon Theme]\nInherits=A;A\n");
    Write("system/Self/index.theme", "[Icon Theme]\nInherits=Self\n");
    EXPECT_EQ(Find("A", "left_ptr"), "");
    EXPECT_EQ(Find("Self", "left_ptr"), "");
}

TEST(CursorSearchPathTest, TheEnvironmentsFoldersWithHomeForTilde)
{
    const char *path = std::getenv("XCURSOR_PATH");
    const char *home = std::getenv("HOME");
    // Copied because setenv and unsetenv may invalidate what getenv returned; afterwards the
    // pointers are only compared with null.
    const std::string savedPath = path != nullptr ? path : "";
    const std::string savedHome = home != nullptr ? home : "";
    setenv("HOME", "/home/someone", 1);
    // The empty entry between the two colons is expected to vanish from the list.
    setenv("XCURSOR_PATH", "~/icons::/usr/share/icons", 1);
    EXPECT_EQ(CursorSearchPath(), (std::vector<std::string>{"/home/someone/icons", "/usr/share/icons"}));
    unsetenv("XCURSOR_PATH");
    const std::vector<std::string> usual = CursorSearchPath();
    // These checks are EXPECT, not ASSERT, so a failure still reaches the lines that restore the
    // environment.
    EXPECT_EQ(usual.front(), "/home/someone/.local/share/icons");
    EXPECT_NE(std::find(usual.begin(), usual.end(), "/usr/share/icons"), usual.end());
    if (path != nullptr) setenv("XCURSOR_PATH", savedPath.c_str(), 1);
    if (home != nullptr) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
