#pragma once
// A test that needs programs of the system (xdotool, ImageMagick's import):
// without one it is skipped on a developer's machine that lacks it, and fails
// where every tool must be there (PV_REQUIRE_TOOLS, set by ./build.sh test,
// which installs them all).
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QStringList>

#include <string>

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

// What the machine may refuse a test (a volume of its own mounted, an
// extended attribute set, a folder closed even to its owner): REFUSAL is the
// reason as a std::string, empty when the machine allowed it. A refused test
// is skipped on a developer's machine; where every tool must be there
// (PV_REQUIRE_TOOLS, set by ./build.sh test, which runs as root) it fails.
#define PV_NEED_MACHINE(refusal)                                                                   \
    do {                                                                                           \
        const std::string pv_refusal = (refusal);                                                  \
        if (!pv_refusal.empty()) {                                                                 \
            if (qEnvironmentVariableIsSet("PV_REQUIRE_TOOLS"))                                     \
                FAIL() << pv_refusal << ", and this run needs every test to run";                  \
            GTEST_SKIP() << pv_refusal;                                                            \
        }                                                                                          \
    } while (0)
