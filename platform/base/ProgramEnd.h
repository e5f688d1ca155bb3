#pragma once
// Program-wide objects freed on every way out of the program in an order
// that holds: at the end of the application object (its post routines), or,
// when the program ends without that (exit() called from a library, such as
// the display's platform plugin when its display goes away), at exit, before
// anything made earlier is destroyed: before every static object whose life
// began before the call, such as a store the object writes into on its way.
namespace ProgramEnd {

// free is called at the first of the two ends, and must do nothing when
// called again (it may take itself off the post routines). Call this each
// time the object is made, once it and what it uses are made.
void FreeAtEnd(void (*free)());

}
