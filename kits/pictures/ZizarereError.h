#pragma once
// The picture kit's own failure: a message only. Every check of the kit that
// is not the framework's raises it.
#include "platform/base/Exceptions.h"

PV_DECLARE_EXCEPTION(EZizarereError, Exception);
