#pragma once
// The file-system namespace over a home folder of the test's own (the root
// volume its only volume), installed as the process's while it lives.
#include "platform/base/NativeNames.h"
#include "platform/system/LinuxNamespace.h"
#include "tests/support/FakeNamespace.h"

#include <memory>

class THomeNamespace {
public:
    explicit THomeNamespace(const QString &home)
    {
        TLinuxPlaces places;
        places.Home = NativeNames::Encode(home);
        MountTable::TVolume root;
        root.MountPath = "/";
        m_ns = std::make_unique<TLinuxNamespace>(places, [=] { return std::vector<MountTable::TVolume>{root}; });
        m_installed = std::make_unique<InstalledNamespace>(*m_ns);
    }

private:
    std::unique_ptr<TLinuxNamespace> m_ns;
    std::unique_ptr<InstalledNamespace> m_installed;
};
