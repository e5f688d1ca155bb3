/*
 * Holds the one installed hooks pointer; Instance falls back to a shared null implementation
 * whenever none is installed.
 */
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"

namespace {
TNullEditorHooks g_nullHooks;
IEditorHooks *g_installed = nullptr;
}

namespace EditorHooks {

IEditorHooks &Instance() { return g_installed ? *g_installed : g_nullHooks; }

IEditorHooks *Install(IEditorHooks *hooks)
{
    IEditorHooks *previous = g_installed;
    g_installed = hooks;
    return previous;
}

}
