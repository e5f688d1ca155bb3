// Filter texts come from users and from stored dialogs: any text must parse
// to a tree or fail with a clean error, and a tree must evaluate against
// records (nulls included) to a value or a clean error.
#include "kits/controls/vrnFilter.h"
#include "kits/controls/vrnMemTable.h"

#include <QCoreApplication>
#include <cstdint>

namespace {
TvrnMemTable &Table()
{
    static TvrnMemTable *t = [] {
        auto *table = new TvrnMemTable;
        table->FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
        table->FieldDefs().Add(QStringLiteral("Size"), ftInteger);
        table->FieldDefs().Add(QStringLiteral("Price"), ftFloat);
        table->FieldDefs().Add(QStringLiteral("Day"), ftDate);
        table->FieldDefs().Add(QStringLiteral("Flag"), ftBoolean);
        table->Open();
        table->AppendRecord({TVariant("Apple"), TVariant(3), TVariant(1.5), TVariant("2020-01-02"), TVariant(true)});
        table->AppendRecord({});
        return table;
    }();
    return *t;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "filter_parse";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TvrnMemTable &t = Table();
    try {
        t.SetFilterText(text);
        t.SetFiltered(true);
        (void)t.RecordCount();
    } catch (const Exception &) {
    }
    try {
        t.SetFiltered(false);
        t.SetFilterText(QString());
    } catch (const Exception &) {
        __builtin_trap(); // switching the filter off always works
    }
    return 0;
}
