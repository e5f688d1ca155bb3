#pragma once
// Writing a picture that was edited from a Targa file and encoded afresh as
// a Targa, with what the file held besides its pixels that holds for the new
// ones: its identification text. What else a Targa can hold (the extension
// area with author, comments, dates, job and software, its developer area,
// the colour map of a picture whose pixels are no indices,
// bytes outside its header, colour map and pixels) goes only where named
// first; the alpha channel is what loading a picture loses
// (TGfxMachine::WhatLoadingLoses).
#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether the bytes begin with a Targa header of a kind the picture kit
// reads (colour-mapped, true-colour or grey, plain or run-length).
bool IsTargaHeader(const QByteArray &bytes);

// What WriteEditedTga cannot carry of original into a new picture, as texts
// for the user ("its extension area", "its developer area", "its colour map"
// of a picture of true colour or grey); empty when it
// carries all of it or original is no Targa.
QStringList WhatEditedTgaCannotKeep(const QByteArray &original);

// Writes newTga (as the picture kit writes it, without identification
// text) to path with the identification text of original (the bytes of the
// Targa file the picture was read from). The file is replaced only when
// written whole; raises EInvalidGraphic when newTga is no such Targa, and
// what the writing raises. An original that is no Targa adds nothing.
void WriteEditedTga(const QByteArray &original, const QByteArray &newTga, const QString &path);
