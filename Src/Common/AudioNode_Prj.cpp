/*
 * Builds the audio node's property descriptors once, from the node descriptors plus Volume,
 * SecondChannelSelected and FadeOutPreviousOn, with HideInMenu defaulting to true. The node's
 * getters and setters then read and write those values by name in its property list, and visitors
 * reach it through their audio visit.
 */
#include "Src/Common/AudioNode_Prj.h"

#include "Src/Common/PrjVisitorU_QV.h"

namespace {
std::unique_ptr<TPropDescrList> BuildAudioDescriptors()
{
    // A copy, so the audio default of HideInMenu stays with audio nodes.
    auto descrs = std::make_unique<TPropDescrList>(&TQVNodeData::NodeDescriptors());
    descrs->DescrByName(QStringLiteral("HideInMenu"))->SetDefaultBool(true);
    descrs->AddInt(QStringLiteral("Volume"), false)->SetDefaultInt(100);
    descrs->AddBool(QStringLiteral("SecondChannelSelected"), false);
    descrs->AddBool(QStringLiteral("FadeOutPreviousOn"), false)->SetDefaultBool(true);
    return descrs;
}
}

TPropDescrList &TAudioNode::AudioDescriptors()
{
    // A function-local static: built on the first call and kept for the program's life, so every
    // audio node shares one descriptor list.
    static const std::unique_ptr<TPropDescrList> descrs = BuildAudioDescriptors();
    return *descrs;
}

TAudioNode::TAudioNode(TPropValueList *parentProps) : TQVNodeData(parentProps, &AudioDescriptors()) {}

void TAudioNode::Accept(TPrjVisitor &visitor) { visitor.VisitAudioNode(*this); }

int TAudioNode::GetVolume() { return Properties().ValueByName(QStringLiteral("Volume"))->GetInt(); }

bool TAudioNode::GetSecondChannelSelected()
{
    return Properties().ValueByName(QStringLiteral("SecondChannelSelected"))->GetBool();
}

void TAudioNode::SetSecondChannelSelected(bool value)
{
    Properties().ValueByName(QStringLiteral("SecondChannelSelected"))->SetBool(value);
}

bool TAudioNode::GetFadeOutPreviousOn()
{
    return Properties().ValueByName(QStringLiteral("FadeOutPreviousOn"))->GetBool();
}
