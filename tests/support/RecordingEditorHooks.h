#pragma once
// A recording fake of the editor hooks for tests of the project model.
// Constructing it installs it; destroying it puts back what was installed
// before. Every call is recorded in Calls() as a short text ("ShowModified",
// "AskForMediaFile path|description", ...). Answers to AskForMediaFile are
// scripted with AnswerMediaFile; a question nobody scripted fails the test,
// and so do scripted answers left unused when the fake goes.
// Tests that use it link src_editor_system_extraobjects.
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <functional>

class RecordingEditorHooks : public IEditorHooks {
public:
    RecordingEditorHooks() : m_previous(EditorHooks::Install(this)) {}
    ~RecordingEditorHooks() override
    {
        EditorHooks::Install(m_previous);
        EXPECT_TRUE(m_mediaAnswers.empty()) << "scripted media file answers left unused";
    }
    RecordingEditorHooks(const RecordingEditorHooks &) = delete;
    RecordingEditorHooks &operator=(const RecordingEditorHooks &) = delete;

    const QStringList &Calls() const { return m_calls; }
    int CountOf(const QString &call) const { return static_cast<int>(m_calls.count(call)); }
    void ClearCalls() { m_calls.clear(); }

    // Queues the answer of the next AskForMediaFile ('' for No or cancel).
    void AnswerMediaFile(const QString &pickedFile) { m_mediaAnswers.push_back(pickedFile); }
    // Runs inside ShowModified, as the main window's handler would.
    std::function<void()> OnShowModified;
    // Runs inside AskForMediaFile before it answers, as the user would while
    // the file dialog is open.
    std::function<void()> WhileAskedForMediaFile;

    TPrjDataSaved *Project = nullptr;
    TElementStyles *Styles = nullptr;
    QSize Thumbnail = QSize(160, 120);
    // RestoreProject takes the project out of its argument only when this is set.
    std::function<void(std::unique_ptr<TPrjDataSaved> &&)> TakeRestoredProject;

    void ShowModified() override
    {
        m_calls << QStringLiteral("ShowModified");
        if (OnShowModified) OnShowModified();
    }
    void ShowNotModified() override { m_calls << QStringLiteral("ShowNotModified"); }
    QString AskForMediaFile(const QString &path, const QString &description) override
    {
        m_calls << QStringLiteral("AskForMediaFile %1|%2").arg(path, description);
        if (WhileAskedForMediaFile) WhileAskedForMediaFile();
        if (m_mediaAnswers.empty()) {
            ADD_FAILURE() << "unscripted media file question: " << path.toStdString();
            return QString();
        }
        const QString answer = m_mediaAnswers.front();
        m_mediaAnswers.pop_front();
        return answer;
    }
    TPrjDataSaved *CurrentProject() override
    {
        m_calls << QStringLiteral("CurrentProject");
        return Project;
    }
    void RepaintTile(int index) override { m_calls << QStringLiteral("RepaintTile %1").arg(index); }
    void RestoreProject(std::unique_ptr<TPrjDataSaved> &&project, int selectedIndex) override
    {
        m_calls << QStringLiteral("RestoreProject %1").arg(selectedIndex);
        if (TakeRestoredProject) TakeRestoredProject(std::move(project));
    }
    int NextPictureNumber() override
    {
        m_calls << QStringLiteral("NextPictureNumber");
        return m_pictureNumber++;
    }
    QSize ThumbnailSize() override { return Thumbnail; }
    TElementStyles *PreferenceStyles() override { return Styles; }
    QString Folder;
    QString BrowserFolder() override { return Folder; }

private:
    IEditorHooks *m_previous;
    QStringList m_calls;
    std::deque<QString> m_mediaAnswers;
    int m_pictureNumber = 0;
};
