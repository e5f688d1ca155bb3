#pragma once
// The transition kit's core: the transition base and its run cycle, the
// overlay, the plain cut, the registered classes and the transition list.
#include "kits/transitions/TransKitEffect.h"
#include "kits/transitions/TransKitFlickerFree.h"
#include "kits/transitions/TransKitList.h"
#include "kits/transitions/TransKitRegistry.h"
#include "kits/transitions/TransKitRenderWindow.h"
