#pragma once
// The transition engine's pictures and screen: the display's pixel format,
// bitmap helpers, off-screen rendering of control trees and of the screen,
// the registered-control table and the obscured-area test.
#include "kits/transitions/tkRenderBitmaps.h"
#include "kits/transitions/tkRenderControls.h"
#include "kits/transitions/tkRenderDisplay.h"
#include "kits/transitions/tkRenderScreen.h"
#include "kits/transitions/tkRenderTree.h"
