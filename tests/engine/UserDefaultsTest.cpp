#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/UserDefaults.h"

namespace fs = std::filesystem;
using fw::UserDefaults;

namespace {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "fw-store-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> listDir(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int countLines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

}  // namespace

TEST(UserDefaults, MissingFileIsAFirstLaunchSaidNothingAbout) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.txt";
  testing::internal::CaptureStderr();
  UserDefaults store(file);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(store.getIntegerForKey("MULTILANGNO", 6), 6);
  EXPECT_TRUE(store.getBoolForKey("REMOVE_AD_FLAG", true));
  EXPECT_EQ(err, "");
  // Reading alone never creates the file.
  EXPECT_FALSE(fs::exists(file));
}

TEST(UserDefaults, FlushWritesWhatTheNextLaunchReads) {
  TempDir dir;
  // The config folder itself does not exist yet on a first launch.
  const fs::path file = dir.path() / "config" / "fangwick" / "settings.txt";
  {
    testing::internal::CaptureStderr();
    UserDefaults store(file);
    testing::internal::GetCapturedStderr();
    store.setBoolForKey("REMOVE_AD_FLAG", true);
    store.setBoolForKey("MUSIC", false);
    store.setIntegerForKey("MULTILANGNO", 6);
    store.setIntegerForKey("LEVEL", -12);
    store.setIntegerForKey("LEVEL", 2147483647);
    ASSERT_TRUE(store.flush());
  }
  const std::string text = readFile(file);
  EXPECT_EQ(text,
            "# Fangwick settings: one KEY=VALUE a line\n"
            "LEVEL=2147483647\nMULTILANGNO=6\nMUSIC=false\nREMOVE_AD_FLAG=true\n");
  // Only the settings file is left in the folder: no temporary file.
  EXPECT_EQ(listDir(file.parent_path()), std::vector<std::string>{"settings.txt"});

  testing::internal::CaptureStderr();
  UserDefaults again(file);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(again.getBoolForKey("REMOVE_AD_FLAG"));
  EXPECT_FALSE(again.getBoolForKey("MUSIC", true));
  EXPECT_EQ(again.getIntegerForKey("MULTILANGNO"), 6);
  EXPECT_EQ(again.getIntegerForKey("LEVEL"), 2147483647);
  // A bool read as a number and a number read as a bool.
  EXPECT_EQ(again.getIntegerForKey("REMOVE_AD_FLAG"), 1);
  EXPECT_TRUE(again.getBoolForKey("MULTILANGNO"));
}

TEST(UserDefaults, WellFormedVariantsAreRead) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"no final line end", "# header\nA=1\nB=true"},
      {"Windows line ends", "# header\r\nA=1\r\nB=true\r\n"},
      {"no header, a blank line", "A=1\n\nB=true\n"},
      {"a later value wins", "A=5\nA=1\nB=true\n"},
      {"UTF-8 in a key", "A=1\nB=true\n\xC3\xA9t\xC3\xA9=3\n"},
      {"a byte-order mark", "\xEF\xBB\xBF" "A=1\nB=true\n"},
      {"a byte-order mark, a header and Windows line ends", "\xEF\xBB\xBF# header\r\nA=1\r\nB=true\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.txt";
    writeFile(file, c.bytes);
    testing::internal::CaptureStderr();
    UserDefaults store(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    EXPECT_EQ(store.getIntegerForKey("A"), 1) << c.what;
    EXPECT_TRUE(store.getBoolForKey("B")) << c.what;
  }
}

// A line that does not read is left out, and every line that reads is kept: a stray edit
// costs that line, never the paid flag beside it. One line says so; the next save keeps the
// damaged file beside the new one as FILE.bad. Only a file too large to be ours is set aside
// whole.
TEST(UserDefaults, DamagedLinesAreLeftOutAndTheRestIsKept) {
  using Entries = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    std::string bytes;
    Entries kept;
    const char* said;
  };
  const Case cases[] = {
      {"a line without '='", "# header\nLEVEL=3\nnot a setting\n", {{"LEVEL", "3"}},
       "line 3 is not KEY=VALUE"},
      {"a NUL byte", std::string("LEVEL=3\n\0MUSIC=true\n", 20), {{"LEVEL", "3"}},
       "line 2 holds a NUL byte"},
      {"not UTF-8", "LEVEL=3\n\xFF\xFE=1\n", {{"LEVEL", "3"}}, "line 2 is not UTF-8"},
      {"a truncated UTF-8 sequence", "LEVEL=3\nA\xC3", {{"LEVEL", "3"}}, "line 2 is not UTF-8"},
      {"a value that is neither bool nor number", "LEVEL=maybe\nMUSIC=true\n",
       {{"MUSIC", "true"}}, "line 1 is not KEY=VALUE"},
      {"a number out of range", "LEVEL=99999999999\n", {}, "line 1 is not KEY=VALUE"},
      {"a fraction", "REMOVE_AD_FLAG=true\nMUSIC=3.5\nMULTILANGNO=2\n",
       {{"MULTILANGNO", "2"}, {"REMOVE_AD_FLAG", "true"}}, "line 2 is not KEY=VALUE"},
      {"an exponent", "REMOVE_AD_FLAG=true\nLEVEL=1e20\n", {{"REMOVE_AD_FLAG", "true"}},
       "line 2 is not KEY=VALUE"},
      {"spaces round '='", "KEY = v\nREMOVE_AD_FLAG=true\n", {{"REMOVE_AD_FLAG", "true"}},
       "line 1 is not KEY=VALUE"},
      {"an empty key", "=1\nFIRSTTIME=true\n", {{"FIRSTTIME", "true"}}, "line 1 is not KEY=VALUE"},
      {"a comment after the first line", "LEVEL=3\n# later\n", {{"LEVEL", "3"}},
       "line 2 is not KEY=VALUE"},
      {"a bad later value keeps the earlier", "LEVEL=3\nLEVEL=x\n", {{"LEVEL", "3"}},
       "line 2 is not KEY=VALUE"},
      {"several bad lines", "A=1\nx\nB=2\ny\nz\n", {{"A", "1"}, {"B", "2"}},
       "line 2 is not KEY=VALUE and 2 more"},
      {"a huge file", std::string(200000, 'A') + "=1\n", {}, "it is far too large"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.txt";
    writeFile(file, c.bytes);
    testing::internal::CaptureStderr();
    UserDefaults store(file);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.entries(), c.kept) << c.what;
    EXPECT_EQ(countLines(err), 1) << c.what << ": " << err;
    EXPECT_NE(err.find("is damaged (" + std::string(c.said)), std::string::npos)
        << c.what << ": " << err;

    store.setIntegerForKey("LEVEL", 4);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(store.flush()) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    // The new file is sound and holds what was kept, and the damaged one is kept beside it
    // untouched.
    testing::internal::CaptureStderr();
    UserDefaults again(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    Entries expected = c.kept;
    expected["LEVEL"] = "4";
    EXPECT_EQ(again.entries(), expected) << c.what;
    EXPECT_EQ(readFile(dir.path() / "settings.txt.bad"), c.bytes) << c.what;
  }
}

// Lines "Fnnnnn=1" and a last longer key, `bytes` in all.
std::string filler(std::size_t bytes) {
  std::string text;
  for (int i = 0; text.size() + 40 < bytes; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "F%05d=1\n", i);
    text += line;
  }
  text += std::string(bytes - text.size() - 3, 'Z') + "=1\n";
  return text;
}

// What a save writes is always a file the next start reads as it was: a file read near the
// size limit is saved back within it, and settings that would not read back are not written
// at all (the file on disk stays as it was, said once), instead of a file the next start
// would set aside for first-launch settings.
TEST(UserDefaults, ASaveIsAlwaysAFileTheNextStartReadsBack) {
  constexpr std::size_t kLimit = UserDefaults::kMaxFileBytes;
  const std::string paid = "FIRSTTIME=true\nMULTILANGNO=3\nREMOVE_AD_FLAG=true\n";
  struct Case {
    const char* what;
    std::string bytes;
    const char* newKey;  // set before saving, if any
    const char* refused;  // what the refusal says; null: saved
  };
  const Case cases[] = {
      {"a file just under the limit", paid + filler(65530 - paid.size()), nullptr, nullptr},
      {"a file at the limit", paid + filler(kLimit - paid.size()), nullptr, nullptr},
      {"a file at the limit with its heading",
       "# Fangwick settings\n" + paid + filler(kLimit - paid.size() - 20), nullptr, nullptr},
      {"a file at the limit with Windows line ends",
       "A=1\r\n" + paid + filler(kLimit - paid.size() - 5), "A", nullptr},
      {"a new key past the limit", paid + filler(kLimit - paid.size()), "NEWKEY",
       "more than the 65536 a settings file may have"},
      // Without the heading the first key would be taken for it.
      {"a first key that reads as a heading",
       "# h\n#A=1\n" + paid + filler(kLimit - paid.size() - 9), nullptr, "would not read back"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.txt";
    ASSERT_LE(c.bytes.size(), kLimit) << c.what;
    writeFile(file, c.bytes);
    testing::internal::CaptureStderr();
    UserDefaults store(file);
    ASSERT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    ASSERT_TRUE(store.getBoolForKey("REMOVE_AD_FLAG")) << c.what;
    if (c.newKey != nullptr) store.setIntegerForKey(c.newKey, 7);
    const auto before = store.entries();

    testing::internal::CaptureStderr();
    const bool saved = store.flush();
    store.flush();
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.refused == nullptr) {
      EXPECT_TRUE(saved) << c.what;
      EXPECT_EQ(err, "") << c.what;
      EXPECT_LE(fs::file_size(file), kLimit) << c.what;
      testing::internal::CaptureStderr();
      UserDefaults again(file);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
      EXPECT_EQ(again.entries(), before) << c.what;
    } else {
      EXPECT_FALSE(saved) << c.what;
      EXPECT_EQ(countLines(err), 1) << c.what << ": " << err;
      EXPECT_NE(err.find(c.refused), std::string::npos) << c.what << ": " << err;
      EXPECT_EQ(readFile(file), c.bytes) << c.what;
      EXPECT_EQ(store.entries(), before) << c.what;
    }
  }
}

TEST(UserDefaults, UnreadablePathReadsAsEmpty) {
  TempDir dir;
  // A directory where the file should be.
  const fs::path file = dir.path() / "settings.txt";
  fs::create_directory(file);
  testing::internal::CaptureStderr();
  UserDefaults store(file);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(countLines(err), 1) << err;
  store.setBoolForKey("MUSIC", true);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.flush());
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"settings.txt"});
}

TEST(UserDefaults, KeysThatWouldBreakTheFileAreRejected) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.txt";
  testing::internal::CaptureStderr();
  UserDefaults store(file);
  testing::internal::GetCapturedStderr();
  store.setIntegerForKey("LEVEL", 3);
  const std::string badKeys[] = {"A=B", "A\nB=1", "", "A\rB", std::string("A\0B", 3), "\xFF"};
  for (const std::string& key : badKeys) {
    testing::internal::CaptureStderr();
    store.setIntegerForKey(key, 1);
    store.setBoolForKey(key, true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(err), 2) << err;
    EXPECT_NE(err.find("rejected"), std::string::npos) << err;
  }
  EXPECT_EQ(store.entries().size(), 1u);
  ASSERT_TRUE(store.flush());
  testing::internal::CaptureStderr();
  UserDefaults again(file);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(again.entries().size(), 1u);
  EXPECT_EQ(again.getIntegerForKey("LEVEL"), 3);
}

TEST(UserDefaults, UnwritablePlaceFailsFlushAndSaysSoOnce) {
  TempDir dir;
  writeFile(dir.path() / "plain-file", "x");
  struct Case {
    const char* what;
    fs::path file;
    bool needsNonRoot;
  };
  const fs::path readOnly = dir.path() / "read-only";
  fs::create_directory(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  const Case cases[] = {
      {"folder under a plain file", dir.path() / "plain-file" / "fangwick" / "settings.txt", false},
      {"read-only folder", readOnly / "settings.txt", true},
  };
  for (const Case& c : cases) {
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // root writes anywhere
    testing::internal::CaptureStderr();
    UserDefaults store(c.file);
    testing::internal::GetCapturedStderr();
    store.setBoolForKey("MUSIC", true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.flush()) << c.what;
    EXPECT_FALSE(store.flush()) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(err), 1) << c.what << ": " << err;
    EXPECT_NE(err.find("cannot save"), std::string::npos) << c.what << ": " << err;
    // The game goes on with its settings in memory.
    EXPECT_TRUE(store.getBoolForKey("MUSIC")) << c.what;
  }
  EXPECT_EQ(listDir(readOnly), std::vector<std::string>{});
}

TEST(UserDefaults, InMemoryStoreNeedsNoFile) {
  testing::internal::CaptureStderr();
  UserDefaults store;
  store.setIntegerForKey("LEVEL", 2);
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(store.getIntegerForKey("LEVEL"), 2);
  EXPECT_FALSE(store.file().has_value());
}

// A save killed before its rename leaves its temporary file; later saves clear old ones away
// but leave a fresh one (another copy of the game may be saving right now).
TEST(UserDefaults, FlushClearsTemporariesLeftByKilledSaves) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.txt";
  const fs::path stale = dir.path() / ".settings.txt.a1B2c3";
  const fs::path fresh = dir.path() / ".settings.txt.z9Y8x7";
  const fs::path unrelated = dir.path() / ".other.txt.a1B2c3";
  for (const fs::path& p : {stale, fresh, unrelated}) writeFile(p, "half");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(stale, old);
  fs::last_write_time(unrelated, old);

  UserDefaults store(file);
  store.setIntegerForKey("MULTILANGNO", 6);
  ASSERT_TRUE(store.flush());

  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(unrelated));
  EXPECT_EQ(UserDefaults(file).getIntegerForKey("MULTILANGNO"), 6);
}

// Dotfiles are often kept in one folder and linked into place: a save writes the link's target
// (through a chain of links, relative or not) and leaves the link a link.
TEST(UserDefaults, SaveFollowsLinksAndReplacesTheirTarget) {
  TempDir dir;
  const fs::path dots = dir.path() / "dots";
  const fs::path cfg = dir.path() / "cfg";
  fs::create_directories(dots);
  fs::create_directories(cfg);
  const fs::path target = dots / "fangwick-settings.txt";
  writeFile(target, "MULTILANGNO=3\n");
  const fs::path middle = dir.path() / "middle.txt";
  fs::create_symlink(target, middle);
  const fs::path link = cfg / "settings.txt";
  fs::create_symlink(fs::path("..") / "middle.txt", link);

  UserDefaults store(link);
  EXPECT_EQ(store.getIntegerForKey("MULTILANGNO"), 3);
  store.setIntegerForKey("MULTILANGNO", 7);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(middle));
  EXPECT_EQ(UserDefaults(target).getIntegerForKey("MULTILANGNO"), 7);
  EXPECT_EQ(UserDefaults(link).getIntegerForKey("MULTILANGNO"), 7);
  // The temporary file was made beside the target and renamed onto it.
  EXPECT_EQ(listDir(dots), std::vector<std::string>{"fangwick-settings.txt"});
  EXPECT_EQ(listDir(cfg), std::vector<std::string>{"settings.txt"});

  // A link whose target does not exist yet gets its target created.
  const fs::path dangling = cfg / "later.txt";
  fs::create_symlink(dots / "later.txt", dangling);
  testing::internal::CaptureStderr();
  UserDefaults fresh(dangling);
  testing::internal::GetCapturedStderr();
  fresh.setBoolForKey("FIRSTTIME", true);
  ASSERT_TRUE(fresh.flush());
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_TRUE(UserDefaults(dots / "later.txt").getBoolForKey("FIRSTTIME"));

  // Links in a circle: one message, nothing written.
  const fs::path loopA = dir.path() / "a.txt";
  const fs::path loopB = dir.path() / "b.txt";
  fs::create_symlink(loopB, loopA);
  fs::create_symlink(loopA, loopB);
  testing::internal::CaptureStderr();
  UserDefaults looped(loopA);
  looped.setBoolForKey("FIRSTTIME", true);
  EXPECT_FALSE(looped.flush());
  EXPECT_FALSE(looped.flush());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countLines(err), 2) << err;  // cannot read, cannot save
  EXPECT_TRUE(fs::is_symlink(loopA));
  EXPECT_TRUE(looped.getBoolForKey("FIRSTTIME"));
}

// A FIFO, a socket, a device or a folder at the settings path is never opened for reading
// (that could block or act on a device) and never replaced by a save: one message each way,
// and the game keeps its settings in memory.
TEST(UserDefaults, PathsThatAreNotFilesAreNeitherOpenedNorReplaced) {
  TempDir dir;
  struct Case {
    const char* what;
    fs::path path;
    fs::file_type type;
  };
  const fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path socketPath = dir.path() / "sock";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.string().size(), sizeof(addr.sun_path));
  std::strcpy(addr.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  const fs::path folder = dir.path() / "folder";
  fs::create_directory(folder);
  // The null device through a link, as `--store /dev/null` would reach it.
  const fs::path device = dir.path() / "null";
  fs::create_symlink("/dev/null", device);
  const Case cases[] = {
      {"a FIFO", fifo, fs::file_type::fifo},
      {"a socket", socketPath, fs::file_type::socket},
      {"a folder", folder, fs::file_type::directory},
      {"a device behind a link", device, fs::file_type::character},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    UserDefaults store(c.path);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(err), 1) << c.what << ": " << err;
    EXPECT_NE(err.find(c.path.string()), std::string::npos) << c.what << ": " << err;
    EXPECT_TRUE(store.entries().empty()) << c.what;

    store.setIntegerForKey("MULTILANGNO", 6);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.flush()) << c.what;
    EXPECT_FALSE(store.flush()) << c.what;
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(err), 1) << c.what << ": " << err;
    EXPECT_NE(err.find("cannot save"), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find("not a file"), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(fs::status(c.path).type(), c.type) << c.what;
    EXPECT_EQ(store.getIntegerForKey("MULTILANGNO"), 6) << c.what;
  }
  ::close(sock);
  EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"fifo", "folder", "null", "sock"}));
  EXPECT_TRUE(fs::is_symlink(device));
}
