// A driver script as any bytes: checking it never fails hard and every message it gives stays
// short; a recording's header lines parse or are refused.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/driver/Driver.h"
#include "engine/driver/Recording.h"

namespace {

// The `ads` keys a game adds, so those lines are checked as the game's are.
const fw::DriverHooks& hooks() {
  static const fw::DriverHooks h = [] {
    fw::DriverHooks k;
    k.adsKeys = {"interstitial", "rewarded", "banner", "unity", "facebook"};
    k.ads = [](const std::vector<std::string>&) { return std::string(); };
    k.globalValue = [](const std::string&) { return std::optional<std::string>(); };
    return k;
  }();
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  std::ostringstream err;
  fw::checkScript(in, "fuzz.fws", err, hooks());
  // One line a bad line, each cut to a readable length whatever the input.
  std::istringstream messages(err.str());
  for (std::string line; std::getline(messages, line);) {
    if (line.size() > 400) std::abort();
  }
  const std::string_view first = std::string_view(text).substr(0, text.find('\n'));
  (void)fw::parseRecordHeader(first);
  (void)fw::parseRecordOptions(first);
  return 0;
}
