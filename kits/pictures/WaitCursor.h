#pragma once
// The kit's wait cursor: nested sections show the hourglass once, and the
// default cursor comes back when the outermost section ends.
namespace KitHelpers {

// At nesting level 0 the screen's cursor becomes the hourglass; the level
// goes up.
void BeginWait();
// The level goes down; from 1 to 0 the default cursor comes back.
void EndWait();
int WaitLevel();

}
