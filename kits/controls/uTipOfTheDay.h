#pragma once
// The texts of a tip-of-the-day box: the tips, the captions of the box and
// its controls, fonts, colour and whether tips show at start-up. The editor
// fills the tips at start-up; which tip comes next is remembered by the
// caller (the editor keeps the index in the user settings).
#include "platform/base/Colors.h"
#include "platform/graphics/Font.h"

#include <QString>
#include <QStringList>

enum TLayout { layButtonsRight, layButtonsBottom };

class TTipOfTheDay {
public:
    TTipOfTheDay();

    QString Caption = QStringLiteral("Tip of the Day");
    QString TextDidYouKnow = QStringLiteral("Did you know...");
    QString TextShowTips = QStringLiteral("&Show Tips at Startup");
    QString TextButtonClose = QStringLiteral("&Close");
    QString TextButtonNext = QStringLiteral("&Next Tip");
    bool ShowTipsAtStartup = true;
    TColor TipColor;
    TLayout Layout = layButtonsRight;
    // Copies, as the properties assign them.
    TFont TipFont, DialogFont;
    QStringList Tips;

    // Loads the tips from a text file, one per line; "|" in a line stands for
    // a line break. Raises EFOpenError when the file cannot be read.
    void LoadTips(const QString &fileName);
    // The tip at index, counted round the list, and the index of the one
    // after it; an empty list gives an empty tip and index 0.
    QString TipAt(int index, int *next = nullptr) const;
};
