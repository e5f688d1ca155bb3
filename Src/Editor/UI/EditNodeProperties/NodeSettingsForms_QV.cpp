#include "Src/Editor/UI/EditNodeProperties/NodeSettingsForms_QV.h"

#include "Src/Editor/UI/EditNodeProperties/AudioSettingsEditF_Prj.h"
#include "Src/Editor/UI/EditNodeProperties/EditImageThumbnailF.h"
#include "Src/Editor/UI/EditNodeProperties/EditMenuThumbnailF.h"
#include "Src/Editor/UI/FormFactory_Prj.h"

void RegisterNodeSettingsForms(TFormFactory &factory)
{
    factory.RegisterFormClass<TEditThumbnailForm>(QStringLiteral("TEditThumbnailForm"));
    factory.RegisterFormClass<TEditImageThumbnailForm>(QStringLiteral("TEditImageThumbnailForm"));
    factory.RegisterFormClass<TEditMenuThumbnailForm>(QStringLiteral("TEditMenuThumbnailForm"));
    factory.RegisterFormClass<TAudioEditSettingsForm>(QStringLiteral("TAudioEditSettingsForm"));
}
