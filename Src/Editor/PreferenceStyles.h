#pragma once
// The two style lists the preferences keep for the whole run: the program
// defaults and the user's styles, whose parent is the defaults. Every new
// project takes the user's styles as the parent of its own, and a complex
// slide takes them when no project is open (IEditorHooks::PreferenceStyles
// hands them out). The user's styles live in "PrefsElementStyles.DAT" in the
// program's "Data" folder.
#include "Src/Editor/Entities/Styles_QV.h"

#include <QObject>
#include <QString>

class TPreferenceStyles {
public:
    // Builds both lists and loads the user's styles from their file.
    TPreferenceStyles();
    TPreferenceStyles(const TPreferenceStyles &) = delete;
    TPreferenceStyles &operator=(const TPreferenceStyles &) = delete;

    // Headline "Courier New" 40 bold, WipeIdx 1; main text "Times New Roman"
    // 20; footer "Arial" 30 italic; all black; no parent.
    TElementStyles &Defaults() { return *m_defaults; }
    TElementStyles &UserStyles() { return *m_userStyles; }

    // The user's styles become those of the file again: own styles the file
    // does not hold are dropped (a cancelled dialog discards its edits). No
    // file leaves no own styles.
    void LoadUserStyles();
    // Writes the user's styles into the file (made with the Data folder when
    // missing), keeping the file's other sections.
    void SaveUserStyles();

    // Where the user's styles are kept (whether or not the file exists).
    static QString FileName();
    // A new list with the program defaults, owned by owner when given.
    static TElementStyles *CreateDefaultElementStyles(QObject *owner);

private:
    QObject m_owner; // owns both lists
    TElementStyles *m_defaults;
    TElementStyles *m_userStyles;
};
