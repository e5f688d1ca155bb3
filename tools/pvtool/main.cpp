#include "tools/pvtool/Commands.h"

#include "platform/base/Exceptions.h"
#include "platform/base/KeptCopy.h"
#include "platform/base/NativeNames.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <map>

namespace {
struct Entry {
    const char *usage;
    PvTool::Run run;
};
std::map<QString, Entry> &Table()
{
    static std::map<QString, Entry> table;
    return table;
}

// A box the libraries raise (a PNG warning, ...) has no screen to go to: its
// text goes to stderr, and it is answered OK when that is its only button,
// else Cancel.
class TStderrPromptService : public IPromptService {
public:
    PromptAnswer Ask(const PromptRequest &request) override
    {
        QTextStream(stderr) << "prompt: " << request.Text << "\n";
        PromptAnswer a;
        a.Result = request.Buttons == Btn(mbOK) ? mrOk : mrCancel;
        return a;
    }
};
}

PvTool::Registrar::Registrar(const char *name, const char *usage, Run run)
{
    Table()[QString::fromLatin1(name)] = Entry{usage, run};
}

qint64 PvTool::NumberArg(const QString &text, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min || v > max || text.trimmed() != text)
        throw EConvertError(QStringLiteral("\"%1\" is not a whole number from %2 to %3").arg(text).arg(min).arg(max));
    return v;
}

double PvTool::RealArg(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || text.trimmed() != text)
        throw EConvertError(QStringLiteral("\"%1\" is not a number").arg(text));
    return v;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = NativeNames::Arguments(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty() || !Table().count(args.first())) {
        err << "usage: pvtool COMMAND ARGS...\n";
        for (const auto &[name, e] : Table()) err << "  " << name << " " << e.usage << "\n";
        return 2;
    }
    const Entry e = Table()[args.takeFirst()];
    TStderrPromptService prompts;
    Prompts::SetInstance(&prompts);
    // Commands write files in place where a folder takes no new file: the
    // earlier bytes an interrupted one left are named at the next start.
    if (const QString notice = KeptCopy::LeftOverNotice(); !notice.isEmpty()) err << notice << "\n" << Qt::flush;
    try {
        return e.run(args, out);
    } catch (const Exception &ex) {
        out.flush();
        err << "error: " << ex.Message() << "\n";
        return 1;
    } catch (const std::exception &ex) {
        out.flush();
        err << "error: " << ex.what() << "\n";
        return 1;
    }
}
