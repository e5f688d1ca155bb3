#pragma once
// The main of a bench program over the project model: the user's settings
// and data go to a temporary folder of the run's own (nothing of the user's
// is read or written), windows to Qt's offscreen screen, and the global
// defaults, only read, are let go of at the end without being written. The
// exit status says whether the run met the goals its bench stated
// (BenchGoals.h).
#include "bench/BenchGoals.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

inline int RunModelBenchmarks(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunMode::Scope replayer(RunMode::TRunMode::Replayer);
    TGlobalPrjProperties::ReleaseInstance();
    return PvBench::TGoals::Instance().Verdict();
}
