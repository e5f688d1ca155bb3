#pragma once
// TqxUtils: helpers for controls, captions and texts, among them the
// full-stop rule of every user message.
#include "Src/Pool/quorixEssentials.h"

#include <QPoint>
#include <QString>

class QDialog;
class QWidget;

class TqxUtils : public TqxEssentials {
public:
    // The text with "." appended unless it ends with "!", ")", "." or "?".
    // An empty text has nothing to punctuate and stays empty.
    static QString EnsureFinalPunctuation(const QString &text);
    // The caption without hot-key ampersands (a doubled one keeps one) and
    // without "...", trimmed.
    static QString CleanCaption(const QString &caption);
    // "" for exactly 1, else "s".
    static QString PluralSuffix(int count);

    // Brings forward the nearest tab page that holds the control, then gives
    // the control the focus.
    static void ShowAndFocusControl(QWidget *control);
    static void EnableAndShowControl(QWidget *control, bool flag);
    // Sets Enabled of every widget inside the control, at every depth; the
    // control itself keeps its state.
    static void EnableChildren(QWidget *control, bool flag);
    // Sets the caption when one is given, shows the dialog modally and
    // deletes it in every case. Returns the dialog's result.
    static int ShowModalAndFree(QDialog *form, const QString &caption);
    // The deepest widget whose geometry holds the point: children are tried
    // from the last to the first, recursively, before the control itself. The
    // point is compared unchanged at every depth (not mapped into a child's
    // coordinates). nullptr when none holds it.
    static QWidget *FindControlAtPoint(const QPoint &point, QWidget *control);
    static QPoint PointOf(int x, int y) { return QPoint(x, y); }
    // bottomRight = per-coordinate maximum of a and b, topLeft = minimum.
    static void NormalizeCorners(const QPoint &a, const QPoint &b, QPoint &bottomRight, QPoint &topLeft);
    // Self test of NormalizeCorners that the picture display runs before using
    // it; a failure is an assertion.
    static void TestNormalizeCorners();
};

// The single instance, created on first use and freed when the program ends;
// callers never free it. A different object from GetQxEssentials'.
TqxUtils &GetQxUtils();
