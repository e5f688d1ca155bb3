#pragma once
// The project the editor works with: the project plus its own element styles
// (the ".styles" sections of the project file), saving to a project file, and
// a deep copy for undo and publishing.
//
// Its styles' parent is the preferences' element styles
// (IEditorHooks::PreferenceStyles) as they were when the project was made.
#include "Src/Common/PrjData_QV.h"

#include <QString>
#include <memory>

class TElementStyles;

class TPrjDataSaved : public TPrjData {
public:
    TPrjDataSaved();
    ~TPrjDataSaved() override;

    TElementStyles &Styles() const { return *m_styles; }

    // Sets the format version to 3, writes the whole project file through the
    // project-file writer (which also makes the file the project's FileName)
    // and clears the modified state. On failure the error propagates, the
    // file is as it was before, the project keeps its previous FileName and
    // stays modified.
    void SaveToFile(const QString &fileName);

    // A deep copy of another saved project: its settings (an exact copy of
    // the list, same parent and modified flag), file name, element styles
    // (own styles and parent) and every node, cloned in order with its values
    // taken as how says; links keep their indexes. The copy is modified (its
    // insertions marked it). Any other source is EConvertError "Cannot assign
    // a <class> to a TPrjDataSaved".
    void Assign(const TPrjData &source, TCopyValues how = TCopyValues::Effective);

    // Some node has that kind code.
    bool HasNodeOfKind(int kind) const;
    // One of the first count nodes is an audio node playing music: a media
    // file ending in ".mid", ".midi" or ".mp3", in any letter case.
    bool HasMusicBefore(int count) const;
    // The node is such an audio node.
    static bool IsMusic(TQVNodeData &node);

protected:
    // After the project's load, its element styles from the same file (own
    // styles the file does not hold stay).
    void LoadMoreFromIni(TFastMemIniFile &ini) override;

private:
    void AssignStyles(const TElementStyles &source);

    std::unique_ptr<TElementStyles> m_styles;
};
