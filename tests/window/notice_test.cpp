// The window's notice: how long it shows and how it is drawn.
#include "window/notice.h"

#include <gtest/gtest.h>

namespace pp {
namespace {

TEST(Notice, ShownForAMomentThenGoneOnce) {
  Notice notice;
  EXPECT_EQ(notice.remaining_ms(0), -1);
  EXPECT_FALSE(notice.expire(0));
  notice.show("Sound muted", 1000);
  EXPECT_EQ(notice.remaining_ms(1000), static_cast<int>(kNoticeShown_ms));
  EXPECT_FALSE(notice.expire(1000 + kNoticeShown_ms - 1));
  // A second key replaces the text and starts the moment again.
  notice.show("Volume 40%", 2000);
  EXPECT_FALSE(notice.expire(1000 + kNoticeShown_ms));
  EXPECT_EQ(notice.text(), "Volume 40%");
  EXPECT_TRUE(notice.expire(2000 + kNoticeShown_ms));
  EXPECT_EQ(notice.text(), "");
  EXPECT_EQ(notice.remaining_ms(9000), -1);
  EXPECT_FALSE(notice.expire(9000));
}

TEST(Notice, TextInItsGlyphsInsideAFramedBox) {
  static std::uint8_t font[256][16] = {};
  font['X'][3] = 0x81;  // leftmost and rightmost pixel of line 3
  const Frame image = noticeImage("aX", font);
  constexpr int kInset = 1 + kNoticePadding;
  ASSERT_EQ(image.width, 2 * 8 + 2 * kInset);
  ASSERT_EQ(image.height, 16 + 2 * kInset);
  EXPECT_EQ(image.at(0, 0), kNoticeFrame);
  EXPECT_EQ(image.at(image.width - 1, image.height - 1), kNoticeFrame);
  EXPECT_EQ(image.at(1, 1), kNoticeBox);
  EXPECT_EQ(image.at(kInset + 8, kInset + 3), kNoticeText);
  EXPECT_EQ(image.at(kInset + 15, kInset + 3), kNoticeText);
  EXPECT_EQ(image.at(kInset + 9, kInset + 3), kNoticeBox);
  EXPECT_EQ(image.at(kInset, kInset + 3), kNoticeBox);  // the blank 'a'
  EXPECT_EQ(image.at(kInset + 8, kInset + 4), kNoticeBox);
}

}  // namespace
}  // namespace pp
