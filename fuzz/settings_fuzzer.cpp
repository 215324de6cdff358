// The settings file as any bytes: reading never fails hard, and whatever was read saves and
// reads back to the same settings.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

const fs::path& workDir() {
  static const fs::path dir = [] {
    // Memory-backed where there is one: every save syncs its file.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "fw-fuzz-settings-XXXXXX").string();
    return fs::path(::mkdtemp(tmpl.data()));
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = workDir() / "settings.txt";
  std::error_code ec;
  fs::remove(file.string() + ".bad", ec);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The store reports damaged files on std::cerr; the fuzzer's own output (and the
  // sanitizers', which write to the descriptor) stays.
  static std::ostringstream discarded;
  std::cerr.rdbuf(discarded.rdbuf());
  discarded.str({});
  fw::UserDefaults store(file);
  const auto read = store.entries();
  store.setIntegerForKey("MULTILANGNO", 6);
  auto expected = read;
  expected["MULTILANGNO"] = "6";
  if (!store.flush()) std::abort();
  fw::UserDefaults again(file);
  if (again.entries() != expected) std::abort();
  return 0;
}
