#pragma once
// Writing a picture that was edited from a BMP file and encoded afresh as a
// BMP, with what the file held besides its pixels that holds for the new
// ones: its resolution. What else a bitmap's headers and bytes can hold (a
// colour space or profile, the fields of an OS/2 header, bytes outside its
// header, colour table and pixels) goes only where named first; the alpha
// channel is what loading a picture loses (TGfxMachine::WhatLoadingLoses).
#include <QByteArray>
#include <QString>
#include <QStringList>

// What WriteEditedBmp cannot carry of original into a new picture, as texts
// for the user ("its colour profile", "what follows its picture"); empty
// when it carries all of it or original is no BMP whose headers can be read.
QStringList WhatEditedBmpCannotKeep(const QByteArray &original);

// Writes newBmp (as the picture kit writes it: the 40-byte header) to path
// with the resolution of original (the bytes of the BMP file the picture was
// read from). The file is replaced only when written whole; raises
// EInvalidGraphic when newBmp is no such BMP, and what the writing raises.
// An original that is no BMP adds nothing.
void WriteEditedBmp(const QByteArray &original, const QByteArray &newBmp, const QString &path);
