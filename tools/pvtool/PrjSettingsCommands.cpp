/*
 * Checks whether confirming the project settings dialog without changes alters what a project
 * saves in its [Settings] section. The project is loaded under a ReadOnlyModel, the dialog is
 * opened on its properties and accepted by a zero-delay timer once its loop runs, and the project
 * is saved to a second file. Both files' [Settings] sections are then read back as key/value maps
 * and compared over the union of their keys.
 */
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/ReadOnlyModel.h"

#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/UI/PrjSettingsEdit_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/FileSystem.h"

#include <QMap>
#include <QTimer>
#include <cstdio>

namespace {
// Key -> value of the file's [Settings] section.
QMap<QString, QString> SettingsOf(const QString &file)
{
    TFastMemIniFile ini(file);
    QStringList lines;
    ini.ReadSectionValues(QStringLiteral("Settings"), lines);
    QMap<QString, QString> values;
    // Each line is split at its first '=': "A=b=c" gives key "A" and value "b=c", a line with no
    // '=' gives an empty value, and a repeated key keeps its last value.
    for (const QString &line : lines) values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return values;
}
}

PV_COMMAND("prj-settings-roundtrip", "PROJECT OUT.QVP   opens the project settings dialog (off the screen) on the "
                                     "project, confirms it unchanged, saves OUT.QVP and prints the [Settings] keys "
                                     "whose values differ (KEY<TAB>BEFORE<TAB>AFTER, (none) for a missing key), or same")
{
    if (args.size() != 2) return 2;
    if (!FileSystem::IsFile(args[0])) {
        std::fprintf(stderr, "no such file: %s\n", qPrintable(args[0]));
        return 1;
    }
    ReadOnlyModel model;
    TPrjDataSaved project;
    project.LoadFromIniFile(args[0], true);
    bool confirmed = false;
    {
        // The dialog's previews draw as the editor draws.
        const RunMode::Scope editor(RunMode::TRunMode::Editor);
        TEditPrjSettings dialog;
        // The zero-delay timer fires only once Execute's event loop is running, so the dialog is
        // accepted with its values as loaded; the dialog is the timer's context object.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
        confirmed = dialog.Execute(project.Properties());
    }
    // An unconfirmed dialog ends the command before anything is saved.
    if (!confirmed) {
        std::fprintf(stderr, "the dialog was not confirmed\n");
        return 1;
    }
    project.SaveToFile(args[1]);
    const QMap<QString, QString> before = SettingsOf(args[0]), after = SettingsOf(args[1]);
    // The key lists are joined and sorted again, so a key found in only one file is still checked
    // and the lines come out in a stable order.
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    keys.sort();
    bool same = true;
    const QString none = QStringLiteral("(none)");
    for (const QString &key : keys) {
        // A key missing from one file is compared as "(none)".
        if (before.value(key, none) == after.value(key, none)) continue;
        same = false;
        out << key << "\t" << before.value(key, none) << "\t" << after.value(key, none) << "\n";
    }
    // "same" is printed only when no key line was written.
    if (same) out << "same\n";
    return 0;
}
