#pragma once
// The project model as the probes use it: read as the replayer reads (stored
// paths as they are, nothing asked), and the global defaults released at the
// end without being written back.
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"

struct ReadOnlyModel {
    RunMode::Scope mode{RunMode::TRunMode::Replayer};
    ~ReadOnlyModel() { TGlobalPrjProperties::ReleaseInstance(); }
};
