#pragma once
// The framework's picture container: holds one graphic of any registered
// class, loads a file through the class registered for its extension and
// takes pictures from the clipboard through the class registered for the
// clipboard format.
//
// The registry looks extensions and clipboard formats up from the newest
// registration backwards, so a later registration of an extension wins (the
// picture kit registers its formats after the built-in ones). Built in: BMP
// (TBitmap), ICO (TIcon) and the clipboard bitmap (TBitmap). Registering and
// looking up are safe from any thread.
#include "platform/graphics/Graphic.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TIcon;

struct TFileFormat {
    QString Extension;   // without the dot, as registered
    QString Description;
    const TGraphicClass *Class = nullptr;
};

class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture &) = delete;
    TPicture &operator=(const TPicture &) = delete;

    // The graphic held, or none.
    TGraphic *Graphic() const { return m_graphic.get(); }
    // Holds a copy of g (a new instance of g's class); none empties the picture.
    void SetGraphic(const TGraphic *g);
    // Takes ownership of g.
    void TakeGraphic(std::unique_ptr<TGraphic> g);
    // The graphic as a bitmap: a picture that holds no bitmap gets a new empty
    // one in place of what it held.
    TBitmap &Bitmap();
    TIcon &Icon();
    int Width() const { return m_graphic ? m_graphic->Width() : 0; }
    int Height() const { return m_graphic ? m_graphic->Height() : 0; }

    // Raises EInvalidGraphic "Unknown picture file extension (.ext)" when no
    // class is registered for the extension; a failed load leaves the picture
    // as it was.
    void LoadFromFile(const QString &fileName);
    // Saves the graphic through its own class; an empty picture writes nothing.
    void SaveToFile(const QString &fileName) const;

    void Assign(const TPicture &other);
    void LoadFromClipboardFormat(uint16_t format, const QImage &data, const TPalette *palette);
    void SaveToClipboardFormat(uint16_t &format, QImage &data) const;

    // Fired when the picture's graphic changes or is replaced.
    std::function<void()> OnChange;

    // The registry.
    static void RegisterFileFormat(const QString &extension, const QString &description, const TGraphicClass &cls);
    static void RegisterClipboardFormat(uint16_t format, const TGraphicClass &cls);
    // Removes every registration of the class and of the classes derived from it.
    static void UnregisterGraphicClass(const TGraphicClass &cls);
    // The class for a file name's extension (or a bare extension, with or
    // without its dot), newest registration first; none when unknown.
    static const TGraphicClass *GraphicClassFor(const QString &fileNameOrExtension);
    static bool SupportsClipboardFormat(uint16_t format);
    // Every registration, newest first.
    static std::vector<TFileFormat> FileFormats();
    // A file-dialog filter of the classes derived from base, newest first:
    // "All (*.ico *.bmp);;Icons (*.ico);;Bitmaps (*.bmp)".
    static QString GraphicFilter(const TGraphicClass &base);

private:
    void Hook();
    std::unique_ptr<TGraphic> m_graphic;
};
