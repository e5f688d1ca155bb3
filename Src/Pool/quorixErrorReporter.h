#pragma once
// The second reporter instance. It behaves exactly as GetQxError's; callers
// use either and never free it.
#include "Src/Pool/quorixError.h"

TqxError &GetErrorReporter();
