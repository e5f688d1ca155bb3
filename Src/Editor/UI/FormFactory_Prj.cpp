/*
 * Keeps a list of name and creator pairs and makes forms from it by name. RegisterEditorForms
 * fills the list. CreateFormByName and ShowModal search it with TextCodec::SameName, newest entry
 * first. ShowModal runs the form it gets as a modal dialog and frees it when exec returns.
 */
#include "Src/Editor/UI/FormFactory_Prj.h"

#include "Src/Editor/UI/AboutF_QV.h"
#include "Src/Editor/UI/AdjustF_Prj.h"
#include "Src/Editor/UI/CropF_Prj.h"
#include "Src/Editor/UI/EditRubberbandSizeF_Prj.h"
#include "Src/Editor/UI/ExifF_Prj.h"
#include "Src/Editor/UI/GlobalDefaultsEdit_Prj.h"
#include "Src/Editor/UI/NewPrjWizForm_Prj.h"
#include "Src/Editor/UI/OutputF_QV.h"
#include "Src/Editor/UI/PrjSettingsEdit_Prj.h"
#include "Src/Editor/UI/WallpaperF_Prj.h"
#include "Src/Editor/UI/WipeF_Prj.h"
#include "platform/base/TextCodec.h"
#include "platform/ui/Prompts.h"

#include <QDialog>

// Duplicates are allowed. The index returned is the entry's place in the list, and it moves down
// by one each time UnregisterFormClass takes out an earlier entry.
int TFormFactory::RegisterFormClass(const QString &className, Creator create)
{
    m_classes.push_back({className, std::move(create)});
    return static_cast<int>(m_classes.size()) - 1;
}

std::unique_ptr<QWidget> TFormFactory::CreateFormByName(const QString &name) const
{
    // The search runs from the end, so for a name registered twice the newer creator wins.
    for (auto it = m_classes.rbegin(); it != m_classes.rend(); ++it)
        if (TextCodec::SameName(it->Name, name)) return it->Create();
    return nullptr;
}

bool TFormFactory::IsRegistered(const QString &name) const
{
    for (const Entry &e : m_classes)
        if (TextCodec::SameName(e.Name, name)) return true;
    return false;
}

QStringList TFormFactory::Names() const
{
    QStringList names;
    for (const Entry &e : m_classes) names << e.Name;
    return names;
}

int TFormFactory::ShowModal(const QString &name) const
{
    const std::unique_ptr<QWidget> form = CreateFormByName(name);
    auto *dialog = qobject_cast<QDialog *>(form.get());
    // The result is also mrNone when the form made is not a QDialog. The form is freed when form
    // leaves scope, after exec has returned.
    return dialog ? dialog->exec() : mrNone;
}

void TFormFactory::UnregisterFormClass(const QString &name)
{
    // Every match goes, and the entries after it move up, which changes the indices
    // RegisterFormClass handed out.
    std::erase_if(m_classes, [&](const Entry &e) { return TextCodec::SameName(e.Name, name); });
}

TFormFactory &FormFactory()
{
    // Made on the first call; C++ runs this initialisation once, even when threads call at the
    // same time.
    static TFormFactory factory;
    return factory;
}

void RegisterEditorForms(TFormFactory &factory)
{
    // Each name is its class's own name. A second call appends every entry again; CreateFormByName
    // then uses the later copies, and Names lists each name twice.
    factory.RegisterFormClass<TAboutForm>(QStringLiteral("TAboutForm"));
    factory.RegisterFormClass<TAdjustForm>(QStringLiteral("TAdjustForm"));
    factory.RegisterFormClass<TCropForm>(QStringLiteral("TCropForm"));
    factory.RegisterFormClass<TEditRubberbandForm>(QStringLiteral("TEditRubberbandForm"));
    factory.RegisterFormClass<TExifForm>(QStringLiteral("TExifForm"));
    factory.RegisterFormClass<TWipesForm>(QStringLiteral("TWipesForm"));
    factory.RegisterFormClass<TWallpaperForm>(QStringLiteral("TWallpaperForm"));
    factory.RegisterFormClass<TGlobalDefaultsEdit>(QStringLiteral("TGlobalDefaultsEdit"));
    factory.RegisterFormClass<TEditPrjSettings>(QStringLiteral("TEditPrjSettings"));
    factory.RegisterFormClass<TNewPrjWizForm>(QStringLiteral("TNewPrjWizForm"));
    factory.RegisterFormClass<TOutputForm>(QStringLiteral("TOutputForm"));
}
