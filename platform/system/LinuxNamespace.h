#pragma once
// The shell namespace of this machine: the desktop, home, the pictures
// folder, Computer with the mounted volumes, and the file system below them
// (LinuxLocations.h). Special folders: the desktop (0), home (40), the
// pictures folder (39), Computer (17), and the documents (5), music (13),
// videos (14) and desktop (16) folders where they exist; other ids have no
// location here.
#include "platform/system/LinuxLocations.h"
#include "platform/system/ShellFolder.h"

#include <memory>

class TLinuxNamespace : public IShellNamespace {
public:
    explicit TLinuxNamespace(TLinuxPlaces places, TLinuxLocations::VolumeSource volumes = MountTable::Current);
    PShellFolder Desktop() override;
    HRESULT SpecialFolderLocation(int csidl, TItemIdList &list) override;

    const TLinuxLocations &Locations() const { return *m_locations; }

private:
    std::shared_ptr<const TLinuxLocations> m_locations;
};
