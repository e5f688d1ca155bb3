// Compiled into every test binary with its own source folder, so that a
// binary run on its own (not by ctest) finds its data files.
#include "tests/support/TestEnv.h"

namespace TestEnv {

QString SourceDataDir() { return QStringLiteral(PV_TEST_SOURCE_DIR); }

}
