#pragma once
// The document base of the editor's single-document handling: a file name
// (empty while unnamed) and a modified flag. The project strip's document
// passes both operations through to its project.
#include <QObject>
#include <QString>

class TqxAbstractPrj : public QObject {
    Q_OBJECT
public:
    explicit TqxAbstractPrj(QObject *owner = nullptr) : QObject(owner) {}

    virtual bool IsModified() { return m_modified; }
    virtual void SetModified(bool modified) { m_modified = modified; }

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

private:
    bool m_modified = false;
    QString m_fileName;
};
