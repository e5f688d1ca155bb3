#pragma once
// The settings dialogs of slides and sounds by class name, and their place
// in the editor.
#include <QString>
#include <QWidget>
#include <memory>

class TFormFactory;

// A new dialog of the class of that name ("TEditThumbnailForm",
// "TEditImageThumbnailForm", "TEditMenuThumbnailForm",
// "TAudioEditSettingsForm"); none for another name.
std::unique_ptr<QWidget> CreateNodeSettingsForm(const QString &className);

// Registers the four classes under their names, so that "Settings..."
// opens them, and links the dialogs to the open project's strip (sounds
// added in front of a slide) and to the preview window (a picture viewed
// full screen).
void RegisterNodeSettingsForms(TFormFactory &factory);
