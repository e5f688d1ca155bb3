/*
 * Builds the built-in default property list once, from descriptors it owns. It gives the frame
 * size its 800 by 600 values, while the wipe entries stay unassigned.
 */
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"

TDefaultPrjProperties &TDefaultPrjProperties::Instance()
{
    static const std::unique_ptr<TDefaultPrjProperties> instance(new TDefaultPrjProperties);
    return *instance;
}

TDefaultPrjProperties::TDefaultPrjProperties() : m_ownDescrs(std::make_unique<TPropDescrList>())
{
    for (const char *name : {"FrameWidth", "FrameHeight"})
        m_ownDescrs->AddInt(QString::fromLatin1(name), true)->AlwaysSave = true;
    for (const char *name : {"WipeGroupIdx", "WipeIdx"}) {
        TPropDescr *d = m_ownDescrs->AddInt(QString::fromLatin1(name), false);
        d->Section = QStringLiteral("Settings");
        d->AlwaysSave = true;
    }
    // The descriptors must be attached before ValueByName can find the frame size values.
    SetDescrs(m_ownDescrs.get());
    ValueByName(QStringLiteral("FrameWidth"))->SetInt(800);
    ValueByName(QStringLiteral("FrameHeight"))->SetInt(600);
}

TDefaultPrjProperties::~TDefaultPrjProperties() = default;
