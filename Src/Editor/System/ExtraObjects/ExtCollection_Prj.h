#pragma once
// The one table of file types the editor knows: which extensions the Files
// scan shows, which are pictures, and how the filters of the open and save
// dialogs read. Filters are kept in the system's own form ("text|mask|text|
// mask", masks joined by ";"); ToQtFilter turns one into the form Qt's file
// dialogs take. Masks match file names in any letter case.
#include <QString>
#include <QStringList>
#include <vector>

struct TExtRow {
    QString Short;       // the extension without dot
    QString DisplayText; // the type's name in dialog filters
    bool PictavioNativeFormat = false;
    bool ImageFormat = false;
    bool SameAsNext = false; // the next row belongs to the same filter entry
};

class TExtCollection {
public:
    static TExtCollection &Instance();

    const std::vector<TExtRow> &Rows() const { return m_rows; }

    // "*.jpeg;*.jpg;...": every row, or the picture rows only.
    QString GetMaskList(bool picturesOnly) const;
    QString GetMask() const { return GetMaskList(false); }
    // The picture rows as a filter, with or without the "All Formats" entry first.
    QString GetFilter(bool picturesOnly, bool withAllFormats) const;
    QString GetSaveFilter() const { return GetFilter(true, false); }
    QString GetPictureFilter() const { return GetFilter(true, true); }
    // The extension (with dot) of entry filterIndex (from 1) of a filter: the
    // first pattern of its mask. Empty when the filter has no such entry.
    static QString GetFilterExtension(const QString &filter, int filterIndex);

    // "Text|*.a;*.b|Other|*.c" as Qt's "Text (*.a *.b);;Other (*.c)"; a text
    // that already ends with its mask in parentheses keeps it once.
    static QString ToQtFilter(const QString &filter);
    // Whether a file name matches a mask list ("*.jpg;*.png"), in any case.
    static bool Matches(const QString &fileName, const QString &maskList);

private:
    TExtCollection();
    std::vector<TExtRow> m_rows;
};
