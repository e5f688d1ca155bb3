/*
 * Keeps the installed host; without one, TileHost answers with a default ITileHost.
 */
#include "Src/Editor/Components/TileHost.h"

namespace {
ITileHost g_default;
ITileHost *g_host = nullptr;
}

ITileHost &TileHost() { return g_host ? *g_host : g_default; }

ITileHost *SetTileHost(ITileHost *host)
{
    ITileHost *before = g_host;
    g_host = host;
    return before;
}
