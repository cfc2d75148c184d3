// Fixture of the include circle check: the keyboard acts on a key itself.
#pragma once
void keyboardPush(int code);
