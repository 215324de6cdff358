// A screen's list of pictures: "%d" in a name stands for every number 0-99 a regular file of the
// assets exists for, in whatever folder the name points into.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ScreenKit.h"
#include "tests/engine/EngineFixture.h"

namespace {

class PictureFiles : public fw::engine_test::EngineTest {
 protected:
  PictureFiles() : EngineTest(folder()) { makeFiles(); }
  ~PictureFiles() override { std::filesystem::remove_all(folder()); }

  static std::filesystem::path folder() {
    return std::filesystem::temp_directory_path() /
           ("fangwick-picture-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  }
  static void makeFiles() {
    const std::filesystem::path f = folder();
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f / "sub");
    for (const char* name : {"a0.png", "a1.png", "a3.png", "a12.png", "a99.png", "a100.png", "a-1.png",
                             "ab.png", "A2.png", "plain.png", "sub/b2.png", "b4.png"}) {
      std::ofstream(f / name) << "x";
    }
    // Not regular files of their own: a folder, a link to nothing. A link to a file counts.
    std::filesystem::create_directories(f / "a5.png");
    std::filesystem::create_symlink(f / "nowhere.png", f / "a8.png");
    std::filesystem::create_symlink(f / "a1.png", f / "a7.png");
  }
};

TEST_F(PictureFiles, NumberedNamesStandForTheRegularFilesThatExist) {
  struct Case {
    std::vector<std::string> entries;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"a%d.png"}, {"a0.png", "a1.png", "a12.png", "a3.png", "a7.png", "a99.png"}},
      {{"sub/b%d.png"}, {"sub/b2.png"}},
      {{"b%d.png", "sub/b%d.png"}, {"b4.png", "sub/b2.png"}},
      {{"missing/c%d.png"}, {}},
      {{"c%d.png"}, {}},
      // Named without a number: listed as it is, there or not; each once.
      {{"plain.png", "gone.png", "plain.png"}, {"gone.png", "plain.png"}},
      {{"a%d.png", "a1.png"}, {"a0.png", "a1.png", "a12.png", "a3.png", "a7.png", "a99.png"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictureFiles(c.entries), c.files) << c.entries.front();
  }
}

}  // namespace
