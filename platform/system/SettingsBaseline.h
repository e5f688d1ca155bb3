#pragma once
// What a program last found in the user settings store under some of its
// values. Programs that share the settings write through it when they end:
// a value this program did not change since it read it is not written again,
// so what another program stored meanwhile stays.
#include <QHash>
#include <QString>

class TSettingsBaseline {
public:
    // Forgets every value.
    void Clear() { m_known.clear(); }
    // Takes the value as it is stored now (as not stored when it is not).
    void Read(const QString &key, const QString &name);
    // Writes the value unless it is the one found stored; either way it is
    // the one stored from now on.
    void WriteString(const QString &key, const QString &name, const QString &text);
    void WriteInteger(const QString &key, const QString &name, int value);

private:
    static QString Id(const QString &key, const QString &name);
    // Whether text differs from the value found stored; it is the known one
    // afterwards.
    bool Changes(const QString &key, const QString &name, const QString &text);

    QHash<QString, QString> m_known;
};
