// Help mode: a modal loop over a saved copy of the screen in which a click on a region darkens
// it and explains it in a balloon at the top; ESC, the help button or a window close end it.
#pragma once
#include <cstdint>

// Runs help mode until ESC, the help button or a window close, then leaves the screen as it
// was on entry, not yet flipped. Returns 1 when the window was closed meanwhile, 0 otherwise.
// When its two surfaces cannot be made it names the one missing in texto and returns 0.
int informacion();
