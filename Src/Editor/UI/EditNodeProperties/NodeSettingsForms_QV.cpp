/*
 * Maps a dialog class name to a new dialog of that class, for the form factory and the strip's
 * settings maker. The four names are compared exactly and one after another, and any other name
 * gives an empty pointer.
 */
#include "Src/Editor/UI/EditNodeProperties/NodeSettingsForms_QV.h"

#include "Src/Editor/UI/EditNodeProperties/AudioSettingsEditF_Prj.h"
#include "Src/Editor/UI/EditNodeProperties/EditImageThumbnailF.h"
#include "Src/Editor/UI/EditNodeProperties/EditMenuThumbnailF.h"

std::unique_ptr<QWidget> CreateNodeSettingsForm(const QString &className)
{
    if (className == QLatin1String("TEditThumbnailForm")) return std::make_unique<TEditThumbnailForm>();
    if (className == QLatin1String("TEditImageThumbnailForm")) return std::make_unique<TEditImageThumbnailForm>();
    if (className == QLatin1String("TEditMenuThumbnailForm")) return std::make_unique<TEditMenuThumbnailForm>();
    if (className == QLatin1String("TAudioEditSettingsForm")) return std::make_unique<TAudioEditSettingsForm>();
    return nullptr;
}
