#pragma once
// The project model as the probes use it: read as the replayer reads (stored
// paths as they are, nothing asked) unless the editor's behaviour is asked
// for, and the global defaults released at the end without being written back.
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"

struct ReadOnlyModel {
    explicit ReadOnlyModel(RunMode::TRunMode runMode = RunMode::TRunMode::Replayer) : mode(runMode) {}
    ~ReadOnlyModel()
    {
        const RunMode::Scope neverWritten(RunMode::TRunMode::Replayer);
        TGlobalPrjProperties::ReleaseInstance();
    }
    ReadOnlyModel(const ReadOnlyModel &) = delete;
    ReadOnlyModel &operator=(const ReadOnlyModel &) = delete;
    RunMode::Scope mode;
};
