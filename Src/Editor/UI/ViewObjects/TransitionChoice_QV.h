#pragma once
// The transition of an object or a slide as a dialog shows it: the picker
// frame's two lists and its inherit box bound to the dialog's record (fields
// WipeGroupIdx, WipeIdx, InheritWipeIdx), with the rules every such dialog
// follows:
// - another group refills the entry list and chooses the group's first entry;
// - choosing in either list means the user's own choice: the inherit box goes off;
// - ticking the inherit box tells what it means (a message that can be
//   switched off) and shows the inherited choice, the parent list's.
// Nothing reacts while the dialog fills its record (its loading flag).
#include <QString>

class TDataSource;
class TField;
class TPropValueList;
class TTransitionSelectFrame;
class TvrnMemTable;

class TTransitionChoice {
public:
    // Binds the frame's controls to the record and fills the group list.
    // loading is the dialog's flag; inheritCaption the box's text.
    TTransitionChoice(TTransitionSelectFrame &frame, TvrnMemTable &record, TDataSource &source, const bool &loading,
                      const QString &inheritCaption);

    // The three fields of the record (before it opens).
    static void AddFields(TvrnMemTable &record);
    // Once the record is open and editing: the list's choice into it (a group
    // or entry outside the catalogue is brought into it). list's parent holds
    // the inherited choice.
    void Load(TPropValueList &list);

    // "This will cause the 'Transition' to be inherited ..."
    static QString InheritMessage();

    // The handlers, as the user's clicks reach them.
    void ListClicked();
    void InheritClicked();

private:
    void GroupChanged(TField &group);
    void SetChoice(int group, int entry);

    TTransitionSelectFrame &m_frame;
    TvrnMemTable &m_record;
    const bool &m_loading;
    TPropValueList *m_list = nullptr;
    bool m_guard = false;
};
