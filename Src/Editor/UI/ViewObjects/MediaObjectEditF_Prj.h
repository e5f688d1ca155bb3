#pragma once
// The dialogs of picture and text objects share this base: the object's
// settings panel, Preview, and the promise that Cancel (or the window's close
// box) leaves the object exactly as it was, whatever Preview showed.
//
// While the dialog is open the object's own list is the working list:
// Preview writes the dialog's values into it and lets the complex-slide
// editor show them. The dialog keeps a copy of the list from before; Cancel
// gives the object that copy back, OK takes the working list's values over
// into the copy and gives the object the copy. Either way the object ends
// with the copy, which reports later changes as modifications of the
// project.
#include "Src/Editor/UI/ViewObjects/ObjectEditF_Prj.h"

#include <memory>

class IObjectEditHost;
class TEditMediaObjForm;
class TFrameNodeData;
class TQVMediaObject;

class TMediaObjectEditForm : public TObjectEditForm {
    Q_OBJECT
public:
    explicit TMediaObjectEditForm(QWidget *parent = nullptr);
    ~TMediaObjectEditForm() override;

    // The dialog's values into list, without closing.
    virtual void SaveTo(TPropValueList &list);

    void Load() override;
    void PrepareUI() override;
    // OK: the values into the object, and the lists handed over.
    void Save() override;

    // The editor Preview shows the object in (none: Preview only writes).
    void SetHost(IObjectEditHost *host) { m_host = host; }
    IObjectEditHost *Host() const { return m_host; }

    void PreviewButtonClick();
    void done(int result) override;

    TEditMediaObjForm *MediaPanel;
    QPushButton *PreviewButton;

protected:
    TQVMediaObject &MediaObject() const;
    // The object's own list was put back (Cancel): what the object keeps
    // beside its list follows it.
    virtual void ListRestored() {}

private:
    std::unique_ptr<TPropValueList> m_backup;
    IObjectEditHost *m_host = nullptr;
    bool m_handedOver = false;
};

// A new dialog for an object of the type code (3 picture, 4 text; any other
// code is an assertion failure) that previews in host.
std::unique_ptr<TMediaObjectEditForm> CreateObjectEditor(int objectType, IObjectEditHost *host);

// The dialog of the frame's background picture (object 0); afterwards host
// shows the frame again: the object played in anew after OK, rendered as it
// is otherwise. A frame without background object is the warning "No
// background object.".
void EditBackground(TFrameNodeData &node, IObjectEditHost *host);
