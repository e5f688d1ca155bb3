#pragma once
// Every test of the project model starts from the built-in defaults: this
// drops the global defaults without writing them and removes the
// "GlobalDefaults.dat" a test left in the program folder, when it is made and
// again when it goes. Tests that use it link src_editor_system.
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "platform/base/Folders.h"

#include <QFile>

class FreshGlobalDefaults {
public:
    FreshGlobalDefaults() { Drop(); }
    ~FreshGlobalDefaults() { Drop(); }
    FreshGlobalDefaults(const FreshGlobalDefaults &) = delete;
    FreshGlobalDefaults &operator=(const FreshGlobalDefaults &) = delete;

    static void Drop()
    {
        {
            RunMode::Scope replayer(RunMode::TRunMode::Replayer); // frees without writing
            TGlobalPrjProperties::ReleaseInstance();
        }
        QFile::remove(Folders::WritableFile(TGlobalPrjProperties::FileName));
    }
};
