/*
 * Gives every graphic its shared behaviour. It walks the class chain, creates instances through a
 * class's factory and routes file loading and saving through the stream methods. Copying uses two
 * sides, Assign and AssignTo. Changes are reported by marking the graphic modified and then firing
 * OnChange.
 */
#include "platform/graphics/Graphic.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

bool TGraphicClass::InheritsFrom(const TGraphicClass &c) const
{
    // The walk starts at this class itself, so a class counts as inheriting from itself.
    for (const TGraphicClass *k = this; k; k = k->Parent)
        if (k == &c) return true;
    return false;
}

std::unique_ptr<TGraphic> TGraphicClass::Create() const
{
    if (!Factory) throw EInvalidGraphic(QStringLiteral("Cannot create an instance of the abstract class %1").arg(QString::fromLatin1(Name)));
    return Factory();
}

const TGraphicClass &TGraphic::StaticClass()
{
    // This class has no factory, so Create and Clone refuse TGraphic itself.
    static const TGraphicClass c{"TGraphic", nullptr, nullptr};
    return c;
}

void TGraphic::LoadFromFile(const QString &fileName)
{
    TFileStream s(fileName, fmOpenRead | fmShareDenyNone);
    LoadFromStream(s);
}

void TGraphic::SaveToFile(const QString &fileName) const
{
    TFileStream s(fileName, fmCreate);
    SaveToStream(s);
}

// A class that does not override Assign hands the copy to src, whose AssignTo may know the
// destination class.
void TGraphic::Assign(const TGraphic &src) { src.AssignTo(*this); }

void TGraphic::AssignTo(TGraphic &dst) const
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(), dst.ClassName()));
}

void TGraphic::LoadFromClipboardFormat(uint16_t format, const QImage &, const TPalette *)
{
    throw EInvalidGraphic(QStringLiteral("Unknown clipboard format, %1").arg(format));
}

void TGraphic::SaveToClipboardFormat(uint16_t &, QImage &) const
{
    throw EInvalidGraphic(QStringLiteral("Cannot copy a %1 to the clipboard").arg(ClassName()));
}

void TGraphic::SetTransparent(bool t)
{
    if (t == m_transparent) return;
    m_transparent = t;
    Changed();
}

void TGraphic::SetModified(bool m)
{
    // Clearing the flag fires nothing.
    if (m) Changed();
    else m_modified = false;
}

std::unique_ptr<TGraphic> TGraphic::Clone() const
{
    std::unique_ptr<TGraphic> g = ClassType().Create();
    g->Assign(*this);
    return g;
}

void TGraphic::Changed()
{
    // The flag is set before OnChange runs, so a handler already sees Modified() as true.
    m_modified = true;
    if (OnChange) OnChange();
}
