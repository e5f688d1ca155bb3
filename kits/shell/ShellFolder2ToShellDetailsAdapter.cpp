/*
 * Filters a folder's detail columns for the shell list and decides whether a folder gets such a
 * filter at all.
 */
#include "kits/shell/ShellFolder2ToShellDetailsAdapter.h"

HRESULT TShellFolder2ToShellDetailsAdapter::GetDetailsOf(const TItemIdList &item, int column, TShellDetails &details)
{
    uint32_t state = 0;
    const HRESULT hr = m_folder->GetDefaultColumnState(column, state);
    // A column whose state cannot be read is still passed through; one that is off by default ends
    // the list.
    if (FAILED(hr) || (state & SHCOLSTATE_ONBYDEFAULT)) return m_folder->GetDetailsOf(item, column, details);
    return E_INVALIDARG;
}

PShellDetails DetailsObjectFor(const PShellFolder &folder)
{
    TShellDetails heading;
    if (!folder || FAILED(folder->GetDetailsOf(TItemIdList(), 0, heading))) return nullptr;
    return std::make_shared<TShellFolder2ToShellDetailsAdapter>(folder);
}
