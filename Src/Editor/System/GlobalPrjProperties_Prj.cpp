#include "Src/Editor/System/GlobalPrjProperties_Prj.h"

#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "platform/base/Paths.h"
#include "platform/ui/Application.h"

#include <cstdio>

namespace {
constexpr const char *kGlobalPrjPropertiesPrjUnit = "Src\\Editor\\System\\GlobalPrjProperties_Prj";

struct Holder {
    std::unique_ptr<TGlobalPrjProperties> instance;
    ~Holder()
    {
        if (instance && instance->IsModified() && !instance->UnwrittenAndTold() && !RunMode::IsReplayer())
            std::fprintf(stderr, "%s\n",
                         qPrintable(AssertionText(QStringLiteral("The global defaults were never written "
                                                                 "(TGlobalPrjProperties.ReleaseInstance missing)"),
                                                  kGlobalPrjPropertiesPrjUnit, __LINE__)));
    }
};

Holder &TheHolder()
{
    static Holder holder;
    return holder;
}
}

const QString TGlobalPrjProperties::FileName = QStringLiteral("GlobalDefaults.dat");

TGlobalPrjProperties &TGlobalPrjProperties::Instance()
{
    Holder &h = TheHolder();
    if (!h.instance) h.instance.reset(new TGlobalPrjProperties);
    return *h.instance;
}

void TGlobalPrjProperties::ReleaseInstance() noexcept
{
    // Taken out first: the instance goes also when writing fails.
    const std::unique_ptr<TGlobalPrjProperties> instance = std::move(TheHolder().instance);
    if (!instance || !instance->IsModified() || RunMode::IsReplayer()) return;
    try {
        // The disk may have room again since a failed Save.
        instance->WriteFile();
    } catch (...) {
        // Told once: the box of the failed Save said these values are not on
        // disk, and the end goes on without a second one.
        if (instance->UnwrittenAndTold()) return;
        try {
            TopLevel::ShowCurrentException();
        } catch (...) {
        }
    }
}

void TGlobalPrjProperties::Save()
{
    if (RunMode::IsReplayer()) return;
    m_saveFailed = true;
    WriteFile();
    m_saveFailed = false;
    SetModified(false);
}

TGlobalPrjProperties::TGlobalPrjProperties() : m_ownDescrs(std::make_unique<TPropDescrList>())
{
    TPropDescr *flag = m_ownDescrs->AddInheritFlag(QStringLiteral("InheritFrameSize"), true);
    m_ownDescrs->AddInt(QStringLiteral("FrameWidth"), true, QString(), flag);
    m_ownDescrs->AddInt(QStringLiteral("FrameHeight"), true, QString(), flag);
    for (const char *name : {"WipeGroupIdx", "WipeIdx"}) {
        TPropDescr *d = m_ownDescrs->AddInt(QString::fromLatin1(name), false);
        d->Section = QStringLiteral("Settings");
        d->AlwaysSave = true;
    }
    SetDescrs(m_ownDescrs.get());
    SetParent(&TDefaultPrjProperties::Instance());

    m_readFrom = Folders::ReadableFile(FileName);
    {
        TFastMemIniFile ini(m_readFrom);
        LoadFromIni(ini, -1, -1);
    }
    if (ValueByName(QStringLiteral("FrameWidth"))->GetInt() == 0 ||
        ValueByName(QStringLiteral("FrameHeight"))->GetInt() == 0)
        ValueByName(QStringLiteral("InheritFrameSize"))->ResetToInherited(false);
    // As read: nothing to write back yet.
    SetModified(false);
}

TGlobalPrjProperties::~TGlobalPrjProperties() = default;

void TGlobalPrjProperties::WriteFile()
{
    // Back where it was read when that is the writable folder; never over the
    // copy installed with a program whose folder is not writable.
    const bool readFromWritable = !m_readFrom.isEmpty() &&
        Paths::AbsoluteFolder(m_readFrom) == Paths::Absolute(Folders::WritableDataDir());
    const QString target = readFromWritable ? m_readFrom : Folders::WritableFile(FileName);
    TFastMemIniFile ini(target, QByteArray()); // written from scratch
    try {
        SaveToIni(ini, -1, -1);
    } catch (...) {
        ini.UpdateFile();
        throw;
    }
    ini.UpdateFile();
}
