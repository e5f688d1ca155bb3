#pragma once
// The editor's own per-user values in the user settings store: the index of
// the next tip of the day and the main window's layout sizes. They are read
// once, when first asked for, and written back once, when the program ends:
// those that changed since, so that another editor sharing the settings
// keeps what it stored meanwhile. Callers read and set the fields directly.

#include "platform/system/SettingsBaseline.h"

class TPrjRegistry {
public:
    // Reads the values; missing or malformed ones take their defaults.
    TPrjRegistry();
    // Writes the values back.
    virtual ~TPrjRegistry();
    TPrjRegistry(const TPrjRegistry &) = delete;
    TPrjRegistry &operator=(const TPrjRegistry &) = delete;

    void SaveSettings();

    int CurrTipIdx = 0;
    // -1 = not set: the main window keeps its built-in size.
    int TreePanelWidth = -1;
    int ShellListWidth = -1;
    int PreviewPanelHeight = -1;

private:
    TSettingsBaseline m_stored;
};

// The single instance, created on first use. The program frees it when it
// ends (which writes the values); FreePrjRegistry does that at once.
TPrjRegistry *GetPrjRegistry();
void FreePrjRegistry();
