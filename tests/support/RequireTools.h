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
// "PROGRAM is not installed", or empty when nothing is missing.
inline std::string Refusal(const QString &missing)
{
    return missing.isEmpty() ? std::string() : missing.toStdString() + " is not installed";
}
// For a part of a test that needs programs of the system (an outside tool's
// reading of what the test wrote): true when they are all installed. Without
// one the part is left out on a developer's machine, and the test fails where
// every tool must be there (PV_REQUIRE_TOOLS): a check never goes quietly.
inline bool Installed(const QStringList &programs)
{
    const QString missing = Missing(programs);
    if (missing.isEmpty()) return true;
    if (qEnvironmentVariableIsSet("PV_REQUIRE_TOOLS"))
        ADD_FAILURE() << Refusal(missing) << ", and this run needs every tool";
    return false;
}
}

// The one place a test steps aside for what the machine lacks: REFUSAL (a
// std::string, empty when nothing is lacking) skips it on a developer's
// machine and fails it where every test must run (PV_REQUIRE_TOOLS, set by
// ./build.sh test, which installs every tool and runs as root); NEED says
// what that run needs.
#define PV_REFUSED_TEST(refusal, need)                                                             \
    do {                                                                                           \
        const std::string pv_refusal = (refusal);                                                  \
        if (!pv_refusal.empty()) {                                                                 \
            if (qEnvironmentVariableIsSet("PV_REQUIRE_TOOLS")) FAIL() << pv_refusal << ", and " << (need); \
            GTEST_SKIP() << pv_refusal;                                                            \
        }                                                                                          \
    } while (0)

#define PV_NEED_TOOLS(...)                                                                         \
    PV_REFUSED_TEST(TestTools::Refusal(TestTools::Missing({__VA_ARGS__})), "this run needs every tool")

// What the machine may refuse a test (a volume of its own mounted, an
// extended attribute set, a folder closed even to its owner): refusal is the
// reason, empty when the machine allowed it.
#define PV_NEED_MACHINE(refusal) PV_REFUSED_TEST((refusal), "this run needs every test to run")
