// What a script reads back stays bounded however long a run goes: the main screen asks the
// Java side for the reward every frame, so a long script would otherwise grow without end.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/backends/headless/HeadlessRunner.h"

namespace {

TEST(RecordedLines, KeepsTheNewestAndSaysHowManyWereDropped) {
  fw::HeadlessRunner runner;
  const std::size_t total = 5 * fw::kMaxRecordedLines + 123;
  for (std::size_t i = 0; i < total; ++i) {
    fw::platform().trace("java UnityAdsJNI.isReady() #" + std::to_string(i));
    fw::audio().playEffect("tick.mp3");
    ASSERT_LE(runner.log().size(), fw::kMaxRecordedLines);
    ASSERT_LE(runner.sounds().size(), fw::kMaxRecordedLines);
  }
  const std::vector<std::string> log = runner.takeLog();
  ASSERT_EQ(log.size(), fw::kMaxRecordedLines + 1);
  EXPECT_EQ(log.front(),
            "dropped " + std::to_string(total - fw::kMaxRecordedLines) + " older lines");
  EXPECT_EQ(log[1], "java UnityAdsJNI.isReady() #" + std::to_string(total - fw::kMaxRecordedLines));
  EXPECT_EQ(log.back(), "java UnityAdsJNI.isReady() #" + std::to_string(total - 1));
  const std::vector<std::string> sounds = runner.takeSounds();
  ASSERT_EQ(sounds.size(), fw::kMaxRecordedLines + 1);
  EXPECT_EQ(sounds.back(), "effect tick.mp3 loop=0 id=" + std::to_string(total));

  // After a read the count starts again, and a short log has no such line.
  fw::platform().trace("after");
  EXPECT_EQ(runner.takeLog(), std::vector<std::string>{"after"});
  EXPECT_TRUE(runner.takeLog().empty());
}

}  // namespace
