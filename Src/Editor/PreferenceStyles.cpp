/*
 * Builds the defaults list and the user's list under one owner object and chains the user's list
 * to the defaults. It also reads and writes the user's list from a file in the Data folder.
 */
#include "Src/Editor/PreferenceStyles.h"

#include "Src/Editor/Globals_Prj.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"


namespace {
const QString kFileName = QStringLiteral("PrefsElementStyles.DAT");

void AddStyle(TElementStyles &list, TElementKind kind, const QString &fontName, int size, TFontStyles style, int wipeIdx)
{
    // Owned by the list; SetStyle then frees any earlier style of the same kind.
    auto *s = new TElementStyle(&list);
    s->ElementKind = kind;
    s->FontName = fontName;
    // Zero is black as a TColor.
    s->FontColor = 0;
    s->FontSize = size;
    s->FontStyle = style;
    s->WipeIdx = wipeIdx;
    list.SetStyle(kind, s);
}
}

TPreferenceStyles::TPreferenceStyles()
    : m_defaults(CreateDefaultElementStyles(&m_owner)), m_userStyles(new TElementStyles(&m_owner))
{
    // The parent is set before loading, so kinds the file lacks still resolve through the
    // defaults.
    m_userStyles->SetParentStyles(m_defaults);
    LoadUserStyles();
}

TElementStyles *TPreferenceStyles::CreateDefaultElementStyles(QObject *owner)
{
    auto *list = new TElementStyles(owner);
    AddStyle(*list, ekHeadline, QStringLiteral("Courier New"), 40, fsBold, 1);
    AddStyle(*list, ekMainText, QStringLiteral("Times New Roman"), 20, 0, 0);
    AddStyle(*list, ekFooter, QStringLiteral("Arial"), 30, fsItalic, 0);
    return list;
}

QString TPreferenceStyles::FileName()
{
    // A file the user copied in under another letter case is still found.
    const QString found = Paths::FindFixedName(GetDataDir(), kFileName);
    return found.isEmpty() ? Paths::Join(GetDataDir(), kFileName) : found;
}

void TPreferenceStyles::LoadUserStyles()
{
    // Cleared first, so only what the file holds remains, with no earlier edits merged in.
    m_userStyles->ClearStyles();
    const QString file = FileName();
    if (FileSystem::Exists(file)) m_userStyles->LoadFromFile(file);
}

void TPreferenceStyles::SaveUserStyles()
{
    FileSystem::MakePath(GetDataDir());
    m_userStyles->SaveToFile(FileName());
}
