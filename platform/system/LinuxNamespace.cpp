/*
 * Builds the namespace over one TLinuxLocations, shared with every folder it makes. Desktop, home,
 * Computer and pictures get fixed lists of their own item kinds. Documents, music, videos and the
 * desktop directory are parsed from their paths, so each comes out under the longest place that
 * holds it and must exist.
 */
#include "platform/system/LinuxNamespace.h"

#include "platform/system/LinuxFolder.h"

TLinuxNamespace::TLinuxNamespace(TLinuxPlaces places, TLinuxLocations::VolumeSource volumes)
    : m_locations(std::make_shared<const TLinuxLocations>(std::move(places), std::move(volumes)))
{
}

PShellFolder TLinuxNamespace::Desktop()
{
    PShellFolder desktop;
    TLinuxFolder::Make(m_locations, TItemIdList::Empty(), desktop);
    return desktop;
}

HRESULT TLinuxNamespace::SpecialFolderLocation(int csidl, TItemIdList &list)
{
    // Starts nil so that any failure leaves no list.
    list = TItemIdList();
    const TLinuxPlaces &p = m_locations->Places();
    switch (csidl) {
    case CSIDL_DESKTOP: list = TItemIdList::Empty(); return S_OK;
    case CSIDL_PROFILE: list = TItemIdList::MakeItem(TItemIdList::kHome, {}); return S_OK;
    case CSIDL_DRIVES: list = TItemIdList::MakeItem(TItemIdList::kComputer, {}); return S_OK;
    case CSIDL_MYPICTURES:
        // A missing pictures folder, or one equal to home, falls through to E_INVALIDARG.
        if (p.Pictures.isEmpty()) break;
        list = TItemIdList::MakeItem(TItemIdList::kPictures, {});
        return S_OK;
    case CSIDL_PERSONAL: return p.Documents.isEmpty() ? E_INVALIDARG : m_locations->Parse(p.Documents, list);
    case CSIDL_MYMUSIC: return p.Music.isEmpty() ? E_INVALIDARG : m_locations->Parse(p.Music, list);
    case CSIDL_MYVIDEO: return p.Videos.isEmpty() ? E_INVALIDARG : m_locations->Parse(p.Videos, list);
    case CSIDL_DESKTOPDIRECTORY: return p.Desktop.isEmpty() ? E_INVALIDARG : m_locations->Parse(p.Desktop, list);
    default: break;
    }
    return E_INVALIDARG;
}
