/*
 * Gives the preview page base class its out-of-line destructor.
 */
#include "Src/Editor/UI/Viewer/GenericViewF_QV.h"

TGenericViewForm::~TGenericViewForm() = default;
