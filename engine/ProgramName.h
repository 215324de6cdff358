#pragma once

namespace fw {

// The program's name as its messages start ("NAME: ...") and as the tag of engine log lines,
// and its title as a window shows it. The build names the program (FW_PROGRAM_NAME,
// FW_PROGRAM_TITLE); the engine itself names no product.
const char* programName();
const char* programTitle();

}  // namespace fw
