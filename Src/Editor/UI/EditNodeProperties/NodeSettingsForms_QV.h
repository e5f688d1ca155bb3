#pragma once
// Registers the settings dialogs of slides and sounds under the names the
// "Settings..." command opens them by.
class TFormFactory;

void RegisterNodeSettingsForms(TFormFactory &factory);
