// The texts the window starts with, in code page 936. Built only where the compiler
// writes Chinese texts as code page 936 (the Windows trees).
#include <gtest/gtest.h>

#include <string>

#include "support/gbk.h"
#include "ui/direction_entries.h"
#include "ui/sample_text.h"

namespace {

TEST(WindowTexts, DirectionEntriesAreCodePage936) {
  const char* expected[ui::kDirectionEntryCount] = {
      u8"中--->英", u8"中--->日", u8"中--->法", u8"中--->俄", u8"中--->泰", u8"中--->阿拉伯",
      u8"中--->越", u8"中--->德", u8"中--->朝鲜", u8"中--->挪威", u8"中--->立陶宛",
      u8"中--->印度尼西亚", u8"英--->中", u8"日--->中", u8"法--->中", u8"俄--->中",
      u8"泰--->中", u8"阿拉伯--->中", u8"越--->中", u8"德--->中", u8"朝鲜--->中",
      u8"挪威--->中", u8"立陶宛--->中", u8"印度尼西亚--->中"};
  for (std::size_t i = 0; i < ui::kDirectionEntryCount; ++i) {
    // Streams the index so that a failure names the mismatched entry.
    EXPECT_EQ(ui::kDirectionEntries[i].text, Gbk(expected[i])) << i;
  }
  // Pins the first entry to literal bytes, so the test does not rest only on Gbk's conversion.
  EXPECT_EQ(std::string(ui::kDirectionEntries[0].text), "\xD6\xD0\x2D\x2D\x2D\x3E\xD3\xA2");
}

TEST(WindowTexts, SampleTextHasTheShapeOfFourNumberedJokes) {
  const std::string sample = ui::kSampleText;
  std::size_t lineBreaks = 0;
  // Each search resumes two bytes on, past the found "\r\n", so every break is counted once.
  for (std::size_t at = sample.find("\r\n"); at != std::string::npos; at = sample.find("\r\n", at + 2)) {
    ++lineBreaks;
  }
  EXPECT_EQ(lineBreaks, 9u);
  // Nine breaks and no trailing break mean the text has exactly ten lines.
  EXPECT_NE(sample.substr(sample.size() - 2), "\r\n");
  EXPECT_EQ(sample.find(Gbk(u8"1、")), 0u);
  std::size_t last = 0;
  // Each number must start a line and come after the previous one, so the four jokes stay in
  // order.
  for (const char* number : {u8"\r\n2、", u8"\r\n3、", u8"\r\n4、"}) {
    const std::size_t at = sample.find(Gbk(number));
    // Stops the test here, since a missing number's npos would make the ordering check
    // meaningless.
    ASSERT_NE(at, std::string::npos) << number;
    EXPECT_GT(at, last);
    last = at;
  }
  EXPECT_NE(sample.find(Gbk(u8"老师：")), std::string::npos);
  EXPECT_NE(sample.find(Gbk(u8"学生：")), std::string::npos);
}

}  // namespace
