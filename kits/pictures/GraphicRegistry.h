#pragma once
// The kit's format registry: which picture class reads and writes the files of
// an extension. A list of (upper-case extension without the dot, class) in
// registration order; a look-up takes the first match, so the first
// registration of an extension wins.
//
// Every registration is also made with the framework's picture class
// (TPicture), which looks extensions up newest first: where a later
// registration there takes an extension (the framework's own JPEG class takes
// "jpg" and "jpeg"), a file opened through TPicture is read by that class,
// while the kit's look-up still gives the kit's class.
#include "kits/pictures/DibGraphic.h"

#include <QString>

#include <memory>
#include <type_traits>
#include <vector>

struct TKitFormat {
    QString Extension; // upper case, without the dot
    QString Description;
    const TGraphicClass *Class = nullptr;
};

namespace GraphicRegistryDetail {
void Register(const QString &extension, const QString &description, const TGraphicClass &cls);
}

// Registers a format class of the kit for an extension (with or without its
// dot, any case) in both lists. Registrations are made when the kit starts
// (PictureKit::Start).
template <class T>
void RegisterGraphicFormat(const QString &extension, const QString &description)
{
    static_assert(std::is_base_of_v<TDibGraphic, T>, "the kit registers picture classes only");
    GraphicRegistryDetail::Register(extension, description, T::StaticClass());
}

// The class for a file name's extension: the text after the last dot of the
// name (a name without a dot counts as an extension itself, so "jpg", ".jpg"
// and "Photo.JPG" look up alike), compared without regard to case. None when
// no class is registered for it.
const TGraphicClass *GetGraphicClass(const QString &fileName);

// A new empty picture of the class for the file name's extension. Raises
// EZizarereError "Graphic files of <ext> format are not supported or not
// registered" with the name's extension including its dot (empty when it
// has none).
std::unique_ptr<TDibGraphic> CreateGraphic(const QString &fileName);

// Every registration, in registration order.
std::vector<TKitFormat> GraphicFormats();

// Empties the kit's list (the framework's registrations are the caller's to
// remove).
void ClearGraphicFormats();
