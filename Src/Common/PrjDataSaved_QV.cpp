#include "Src/Common/PrjDataSaved_QV.h"

#include "Src/Common/PrjIniFileSaver_Prj.h"
#include "Src/Editor/Entities/Styles_QV.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Pool/FastIniFile.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

TPrjDataSaved::TPrjDataSaved() : m_styles(std::make_unique<TElementStyles>())
{
    m_styles->SetParentStyles(EditorHooks::Instance().PreferenceStyles());
}

TPrjDataSaved::~TPrjDataSaved() = default;

void TPrjDataSaved::LoadMoreFromIni(TFastMemIniFile &ini)
{
    m_styles->LoadFromIni(ini, QStringLiteral("Project"), -1);
}

void TPrjDataSaved::SaveToFile(const QString &fileName)
{
    // The writer names the project after the target first, as media paths
    // are stored relative to it; a failed "save as" must not leave the
    // project named after a file that does not hold it.
    const QString previousName = FileName();
    SetVersion(FileVersion);
    try {
        TPrjIniFileSaver writer(fileName, this);
        writer.Execute(false);
    } catch (...) {
        SetFileName(previousName);
        throw;
    }
    SetModified(false);
}

void TPrjDataSaved::AssignStyles(const TElementStyles &source)
{
    m_styles->ClearStyles();
    for (const TElementStyle *style : source.OwnStyles()) {
        auto *copy = new TElementStyle(m_styles.get());
        copy->AssignStyle(*style);
        m_styles->SetStyle(copy->ElementKind, copy);
    }
    m_styles->SetParentStyles(source.ParentStyles());
}

void TPrjDataSaved::Assign(const TPrjData &source, TCopyValues how)
{
    const auto *saved = dynamic_cast<const TPrjDataSaved *>(&source);
    if (!saved)
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                                .arg(ClassNameOf(typeid(source)), ClassNameOf(typeid(*this))));
    if (saved == this) return;
    // Node links keep the indexes they have in the source.
    struct Loading {
        TPrjDataSaved &project;
        explicit Loading(TPrjDataSaved &p) : project(p) { project.SetLoading(true); }
        ~Loading() { project.SetLoading(false); }
    } loading(*this);
    ClearNodes();
    SetPropertyList(TPropValueList::CreateCopy(saved->Properties()));
    SetFileName(saved->FileName());
    for (int i = 0; i < saved->GetNodeCount(); ++i)
        InsertNode(i, TQVNodeData::CloneNode(*saved->GetNode(i), &Properties(), this, how));
    // A copy without the project's own styles would write them away on its
    // next save (undo installs such copies as the open project).
    AssignStyles(saved->Styles());
}

bool TPrjDataSaved::HasNodeOfKind(int kind) const
{
    for (int i = 0; i < GetNodeCount(); ++i)
        if (GetNode(i)->GetKind() == kind) return true;
    return false;
}

bool TPrjDataSaved::HasMusicBefore(int count) const
{
    for (int i = 0; i < std::min(count, GetNodeCount()); ++i)
        if (IsMusic(*GetNode(i))) return true;
    return false;
}

bool TPrjDataSaved::IsMusic(TQVNodeData &node)
{
    if (node.GetKind() != 13) return false;
    const QString ext = TQVNodeData::ExtensionOf(node.GetMediaFilePath());
    return ext == QLatin1String(".mid") || ext == QLatin1String(".midi") || ext == QLatin1String(".mp3");
}
