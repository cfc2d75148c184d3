// File names as messages print them: a name may hold any byte but '/' and NUL, and a newline or
// an escape sequence in one must not reach the terminal as such.
#pragma once

// The name with every control character (below 0x20, 0x7F, and the C1 controls U+0080 to U+009F
// as UTF-8) written as \n, \t, \r or \xHH; other bytes as they are. The text lives in one of a few
// buffers used in turn, so that one message may show several names (at most 4096 bytes of each).
const char* printableName(const char* name);
