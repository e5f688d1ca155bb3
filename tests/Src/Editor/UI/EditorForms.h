#pragma once
// The editor's dialogs registered with the form factory for one test, as the
// program registers them when it starts; taken out again afterwards, so that
// other tests find the factory as they left it.
#include "Src/Editor/UI/FormFactory_Prj.h"

class EditorForms {
public:
    EditorForms() : m_before(FormFactory().Names()) { RegisterEditorForms(FormFactory()); }
    ~EditorForms()
    {
        for (const QString &name : FormFactory().Names())
            if (!m_before.contains(name)) FormFactory().UnregisterFormClass(name);
    }
    EditorForms(const EditorForms &) = delete;
    EditorForms &operator=(const EditorForms &) = delete;

private:
    QStringList m_before;
};
