#pragma once
// Writing a picture that was edited from a PCX file and encoded afresh as a
// PCX, with what the file held besides its pixels that holds for the new
// ones: its resolution. Bytes outside its header, pixels and 256-colour
// palette go only where named first.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether the bytes begin with a PCX header (its mark and run-length coding).
bool IsPcxHeader(const QByteArray &bytes);

// What WriteEditedPcx cannot carry of original into a new picture, as texts
// for the user ("what follows its picture"); empty when it carries all of it
// or original is no PCX.
QStringList WhatEditedPcxCannotKeep(const QByteArray &original);

// Writes newPcx (as the picture kit writes it) to path with the resolution of
// original (the bytes of the PCX file the picture was read from). The file
// is replaced only when written whole; raises EInvalidGraphic when newPcx is
// no PCX, and what the writing raises. An original that is no PCX adds
// nothing.
void WriteEditedPcx(const QByteArray &original, const QByteArray &newPcx, const QString &path);
