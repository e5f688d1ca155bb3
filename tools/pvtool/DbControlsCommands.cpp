/*
 * Shows a one-record in-memory table bound through a TDataSource to a data-aware track bar and
 * colour control. It prints each field change and each switch into edit or browse state. The
 * handlers capture the local line lambda, so they are cleared after the event loop ends, while the
 * table and source still exist.
 */
#include "tools/pvtool/ColourButtonProbe.h"
#include "tools/pvtool/WindowProbe.h"

#include "kits/controls/quorixDBAware.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

PV_COMMAND("db-controls-demo",
           "[--edit] [--quit-after MS]   a one-record table with FontTransp (MaxValue 99) and BkgColor bound to a "
           "data-aware track bar and colour button; prints each field change and the table's state")
{
    // Clears the prompt service so real dialogs show, as in the other window probes.
    Prompts::SetInstance(nullptr);
    const auto line = [&out](const QString &text) { PvTool::Line(out, text); };

    TvrnMemTable table;
    table.FieldDefs().Add(QStringLiteral("FontTransp"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("BkgColor"), ftInteger);
    table.Open();
    static_cast<TIntegerField *>(table.FieldByName(QStringLiteral("FontTransp")))->MaxValue = 99;
    // The initial values are posted before the OnChange handlers are attached, so the setup itself
    // prints nothing.
    table.Insert();
    table.FieldByName(QStringLiteral("FontTransp"))->SetAsInteger(50);
    table.FieldByName(QStringLiteral("BkgColor"))->SetAsInteger(int(clWhite));
    table.Post();
    for (const char *name : {"FontTransp", "BkgColor"}) {
        table.FieldByName(QString::fromLatin1(name))->OnChange = [&line](TField &f) {
            line(f.FieldName() + u'=' + f.AsString());
        };
    }
    TDataSource source(&table);
    // Only the edit and browse states are reported; any other state prints nothing.
    source.OnStateChange = [&line](TDataSource &s) {
        if (s.State() == dsEdit) line(QStringLiteral("state edit"));
        if (s.State() == dsBrowse) line(QStringLiteral("state browse"));
    };

    QWidget window;
    window.setObjectName(QStringLiteral("DbControlsDemo"));
    window.setWindowTitle(QStringLiteral("db-controls-demo"));
    window.setGeometry(0, 0, 260, 90);
    auto *label = new QLabel(QStringLiteral("Transparency"), &window);
    label->setGeometry(8, 8, 100, 20);
    auto *bar = new TqxDBTrackBar(&window);
    bar->setObjectName(QStringLiteral("TransparencyTrackBar"));
    bar->setGeometry(8, 28, 200, 24);
    bar->setPageStep(10);
    bar->SetDataSource(&source);
    bar->SetDataField(QStringLiteral("FontTransp"));
    auto *color = new TqxDBColor(&window);
    color->setObjectName(QStringLiteral("BackgroundColorDBColor"));
    color->move(8, 60);
    color->SetDataSource(&source);
    color->SetDataField(QStringLiteral("BkgColor"));
    // With --edit the table enters edit state before the window shows, and the source handler
    // prints "state edit" at that point.
    if (args.contains(QStringLiteral("--edit"))) table.Edit();
    // The data-aware colour control is watched as a TColorButton, so its palette is reported just
    // as in colour-button-demo.
    PvTool::WatchPalette(*color, out);
    window.show();
    PvTool::ProbeWindow(window, out);
    PvTool::QuitAfter(args);
    const int rc = QApplication::exec();
    for (const char *name : {"FontTransp", "BkgColor"}) table.FieldByName(QString::fromLatin1(name))->OnChange = nullptr;
    source.OnStateChange = nullptr;
    return rc;
}
