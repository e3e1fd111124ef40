/*
 * The layer's copy, paste and pointer shape, and the key queries they rest
 * on, through the recording backend: a paste is given once, shapes go to the backend only when they change, and a key
 * press is still seen after GetKeyPressed took it.
 */
#include "raylib_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CoreSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordReset();
        InitWindow(320, 200, "selection");
        SetTargetFPS(60);
    }

    void Frame()
    {
        BeginDrawing();
        EndDrawing();
    }
};

TEST_F(CoreSelectionTest, APasteIsGivenOnce)
{
    Frame();
    EXPECT_EQ(GetPastedText(), nullptr);
    RecordPasteArrives("2+2");
    const char *text = GetPastedText();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "2+2");
    EXPECT_EQ(GetPastedText(), nullptr);
}

TEST_F(CoreSelectionTest, CopyAndRequestGoToTheBackendAsAsked)
{
    CopyTextToSelections("1.5");
    RequestPaste(PASTE_PRIMARY);
    RequestPaste(PASTE_CLIPBOARD);
    RequestPaste(7);  // no such selection
    EXPECT_EQ(RecordCopiedTexts(), std::vector<std::string>{"1.5"});
    EXPECT_EQ(RecordPasteRequests(), (std::vector<int>{PASTE_PRIMARY, PASTE_CLIPBOARD}));
}

TEST_F(CoreSelectionTest, OnlyAChangeOfShapeReachesTheBackend)
{
    SetMouseCursor(MOUSE_CURSOR_DEFAULT);
    SetMouseCursor(MOUSE_CURSOR_IBEAM);
    SetMouseCursor(MOUSE_CURSOR_IBEAM);
    SetMouseCursor(MOUSE_CURSOR_POINTING_HAND);
    SetMouseCursor(MOUSE_CURSOR_DEFAULT);
    EXPECT_EQ(RecordPointerShapes(),
              (std::vector<int>{MOUSE_CURSOR_IBEAM, MOUSE_CURSOR_POINTING_HAND, MOUSE_CURSOR_DEFAULT}));
}

TEST_F(CoreSelectionTest, AKeyIsDownFromItsPressToItsRelease)
{
    RecordQueueKey(KEY_LEFT_SHIFT);
    EXPECT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
    Frame();
    EXPECT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
    EXPECT_FALSE(IsKeyPressed(KEY_LEFT_SHIFT));  // pressed only in its own frame
    RecordQueueKeyRepeat(KEY_LEFT_SHIFT);
    EXPECT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
    RecordReleaseKey(KEY_LEFT_SHIFT);
    EXPECT_FALSE(IsKeyDown(KEY_LEFT_SHIFT));
    EXPECT_FALSE(IsKeyDown(KEY_RIGHT_SHIFT));
    EXPECT_FALSE(IsKeyDown(-1));
    EXPECT_FALSE(IsKeyDown(100000));
}

TEST_F(CoreSelectionTest, APressIsSeenAfterGetKeyPressedTookIt)
{
    RecordQueueKey(KEY_ENTER);
    RecordQueueKey(KEY_INSERT);
    while (GetKeyPressed() != 0) {
    }
    EXPECT_TRUE(IsKeyPressed(KEY_INSERT));
    EXPECT_TRUE(IsKeyPressed(KEY_ENTER));
    EXPECT_FALSE(IsKeyPressed(KEY_DELETE));
    Frame();
    EXPECT_FALSE(IsKeyPressed(KEY_INSERT));
}

}  // namespace
