#pragma once
// A test that needs programs of the system (xdotool, ImageMagick's import):
// without one it is skipped on a developer's machine that lacks it, and fails
// where every tool must be there (PV_REQUIRE_TOOLS, set by ./build.sh test,
// which installs them all).
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QStringList>

namespace TestTools {
// The first of the programs that is not installed, else an empty text.
inline QString Missing(const QStringList &programs)
{
    for (const QString &program : programs)
        if (QStandardPaths::findExecutable(program).isEmpty()) return program;
    return QString();
}
}

#define PV_NEED_TOOLS(...)                                                                                  \
    do {                                                                                                    \
        const QString pv_missing = TestTools::Missing({__VA_ARGS__});                                       \
        if (!pv_missing.isEmpty()) {                                                                        \
            if (qEnvironmentVariableIsSet("PV_REQUIRE_TOOLS"))                                              \
                FAIL() << pv_missing.toStdString() << " is not installed, and this run needs every tool"; \
            GTEST_SKIP() << pv_missing.toStdString() << " is not installed";                               \
        }                                                                                                   \
    } while (0)
