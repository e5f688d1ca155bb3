#pragma once
// The built-in project defaults: the top of every project's inheritance chain
// (built-in -> global defaults -> project -> node), and the parent of
// free-standing nodes that belong to no project (browser tiles, nodes read
// from node files for display).
//
//   FrameWidth    800  (section with the empty name, always saved)
//   FrameHeight   600  (section with the empty name, always saved)
//   WipeGroupIdx  0    ("Settings", always saved, unassigned)
//   WipeIdx       0    ("Settings", always saved, unassigned)
#include "Src/Editor/System/PersistentPropertyList_Prj.h"

#include <memory>

class TDefaultPrjProperties : public TPropValueList {
public:
    // The process-wide instance, created on the first call and freed when the
    // program ends; callers never free it.
    static TDefaultPrjProperties &Instance();

    ~TDefaultPrjProperties() override;

private:
    TDefaultPrjProperties();
    friend std::default_delete<TDefaultPrjProperties>;

    // Its own descriptors, shared with no other list.
    std::unique_ptr<TPropDescrList> m_ownDescrs;
};
