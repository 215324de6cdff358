// Makes one fault of the kind named on its command line, so the sanitizer tree can show that
// such faults are caught and fail the run.
#include <cstdlib>
#include <limits>
#include <string>

namespace {

volatile int sink = 0;
// Keeps the compiler from leaving out an allocation that nothing else would see.
char* volatile escaped = nullptr;

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "overflow") {
    escaped = new char[8];
    escaped[8 + sink] = 1;
    delete[] escaped;
  } else if (kind == "use-after-free") {
    int* p = new int(1);
    delete p;
    sink = *p;
  } else if (kind == "signed-overflow") {
    volatile int big = std::numeric_limits<int>::max();
    sink = big + 1;
  } else if (kind == "leak") {
    static void* volatile lost = nullptr;
    lost = std::malloc(64);
    lost = nullptr;
  } else {
    return 3;
  }
  return 0;
}
