/*
 * Sets up the editor canvas: a named node view with its background drawing switched off.
 */
#include "Src/Editor/UI/FrameEditor/FrameEditControl_QV.h"

TFrameEditControl::TFrameEditControl(QWidget *parent) : TNodeViewControl(parent)
{
    setObjectName(QStringLiteral("FrameEditControl"));
    SetShowBackground(false);
}
