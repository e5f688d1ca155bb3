/*
 * Tests the error reporter TqxError and its two shared instances. Each operation shows boxes
 * through the scripted prompt service, raises an exception of a set class, or does both. Composed
 * texts join the application title, a heading, the message and the location. A table of cases
 * lists, for each call, the answers queued, the boxes expected, the exception's class and text,
 * and how often BeforeReport runs. One loop plays every case with a fresh reporter.
 */
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixErrorReporter.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// H is the application title followed by a blank line, in CRLF line ends, as it opens every
// composed text. B2 is the blank line placed between parts.
const QString H = QStringLiteral("Pictavio\r\n\r\n");
const QString B2 = QStringLiteral("\r\n\r\n");

// BeforeReport is counted so each case can state how often the reporter ran it.
class TCountingError : public TqxError {
public:
    void BeforeReport() override { ++reports; }
    int reports = 0;
};

enum class Raised { None, Base, Abort, Prog, Runtime, Convert, Other };

struct Outcome {
    Raised kind = Raised::None;
    QString text;
};

// Specific classes are caught before Exception, or the base handler would take them all. Base and
// Other are then told apart by exact dynamic type. A call that raises nothing gives the default
// None outcome.
Outcome Capture(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EAbort &e) {
        return {Raised::Abort, e.Message()};
    } catch (const EProgError &e) {
        return {Raised::Prog, e.Message()};
    } catch (const ERuntimeError &e) {
        return {Raised::Runtime, e.Message()};
    } catch (const EConvertError &e) {
        return {Raised::Convert, e.Message()};
    } catch (const Exception &e) {
        return {typeid(e) == typeid(Exception) ? Raised::Base : Raised::Other, e.Message()};
    }
    return {};
}

struct ShownBox {
    QString text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
};

struct ReportCase {
    const char *name;
    std::function<void(TqxError &)> call;
    std::optional<int> answer; // the reply to the one box, if one is expected
    // The reply to a second box, used when the first answer leads on to another box.
    std::optional<int> secondAnswer;
    std::vector<ShownBox> boxes;
    Raised raised;
    QString raisedText;
    // The expected number of BeforeReport calls.
    int beforeReports;
};

QString PreconditionBox(const QString &m, const QString &l)
{
    // The boxed texts are the title header, heading, message, location and question, separated by
    // blank lines.
    return H + "Precondition violated. An unexpected condition has been found." + B2 + m + B2 + l + B2 + "Continue?";
}
QString CheckBox(const QString &m, const QString &l)
{
    return H + "Check violated. An unexpected condition has been found." + B2 + m + B2 + l + B2 + "Continue?";
}
QString ProgText(const QString &m, const QString &l) { return H + "Possible program error detected!" + B2 + m + B2 + l; }
QString FatalText(const QString &m, const QString &l)
{
    return H + "Error during execution - invalid state found in runtime data!" + B2 + m + B2 + l + B2 +
           "Terminating program.\r\n";
}
QString WarningBox(const QString &m, const QString &l) { return H + "Warning!" + B2 + m + B2 + l + B2 + "Continue?"; }

// A non-empty message gets the "Message: " prefix, and a location is wrapped as "(It happened at
// ...)".
const QString M = QStringLiteral("Message: Index out of range");
const QString L = QStringLiteral("(It happened at TPrjData.GetItemIndex)");

std::vector<ReportCase> Cases()
{
    // The cases show that an empty message or location drops its whole part, prefix included.
    // Warning Yes raises EAbort without a report, while No becomes a fatal error. ShowInfo with an
    // empty message first fails a precondition located at MyMsg. NotImplemented without a name
    // uses the location as the name.
    const QString msg = QStringLiteral("Index out of range");
    const QString loc = QStringLiteral("TPrjData.GetItemIndex");
    return {
        {"precondition holds", [=](TqxError &e) { e.Precondition(true, msg, loc); }, {}, {}, {}, Raised::None, {}, 0},
        {"precondition Yes", [=](TqxError &e) { e.Precondition(false, msg, loc); }, mrYes, {},
         {{PreconditionBox(M, L), mtInformation, mbYesNo}}, Raised::None, {}, 1},
        {"precondition No", [=](TqxError &e) { e.Precondition(false, msg, loc); }, mrNo, {},
         {{PreconditionBox(M, L), mtInformation, mbYesNo}}, Raised::Base,
         "Terminating program in TPrjData.GetItemIndex. Message was: Index out of range - precondition violation.", 1},
        {"precondition No, empty message and location", [](TqxError &e) { e.Precondition(false, "", ""); }, mrNo, {},
         {{PreconditionBox("", ""), mtInformation, mbYesNo}}, Raised::Base,
         "Terminating program in . Message was:  - precondition violation.", 1},
        {"check holds", [=](TqxError &e) { e.Check(true, msg, loc); }, {}, {}, {}, Raised::None, {}, 0},
        {"check Yes", [=](TqxError &e) { e.Check(false, msg, loc); }, mrYes, {},
         {{CheckBox(M, L), mtInformation, mbYesNo}}, Raised::None, {}, 1},
        {"check No", [=](TqxError &e) { e.Check(false, msg, loc); }, mrNo, {}, {{CheckBox(M, L), mtInformation, mbYesNo}},
         Raised::Base, "Terminating program in TPrjData.GetItemIndex. Message was: Index out of range - check violated.",
         1},
        {"check No, empty location", [=](TqxError &e) { e.Check(false, msg, ""); }, mrNo, {},
         {{CheckBox(M, ""), mtInformation, mbYesNo}}, Raised::Base,
         "Terminating program in . Message was: Index out of range - check violated.", 1},
        {"program error with a code as location", [](TqxError &e) { e.ProgramError("Unknown type", "45693"); }, {}, {},
         {}, Raised::Prog, ProgText("Message: Unknown type", "(It happened at 45693)"), 1},
        {"program error with a code as message", [](TqxError &e) { e.ProgramError("A64781", ""); }, {}, {}, {},
         Raised::Prog, ProgText("Message: A64781", ""), 1},
        {"raise error of a given class", [=](TqxError &e) { e.RaiseError(&RaiseAs<EConvertError>, msg, loc); }, {}, {},
         {}, Raised::Convert, ProgText(M, L), 1},
        {"raise error without a class", [=](TqxError &e) { e.RaiseError(nullptr, "", loc); }, {}, {}, {}, Raised::Base,
         ProgText("", L), 1},
        {"fatal error", [=](TqxError &e) { e.FatalError(msg, loc); }, {}, {}, {}, Raised::Runtime, FatalText(M, L), 1},
        {"fatal error, empty message", [=](TqxError &e) { e.FatalError("", loc); }, {}, {}, {}, Raised::Runtime,
         FatalText("", L), 1},
        {"warning Yes", [=](TqxError &e) { e.Warning(msg, loc); }, mrYes, {}, {{WarningBox(M, L), mtWarning, mbYesNo}},
         Raised::Abort, "Operation aborted", 0},
        {"warning No", [=](TqxError &e) { e.Warning(msg, loc); }, mrNo, {}, {{WarningBox(M, L), mtWarning, mbYesNo}},
         Raised::Runtime, FatalText(M, L), 1},
        {"warning No, empty message and location", [](TqxError &e) { e.Warning("", ""); }, mrNo, {},
         {{WarningBox("", ""), mtWarning, mbYesNo}}, Raised::Runtime, FatalText("", ""), 1},
        {"show info", [=](TqxError &e) { e.ShowInfo("Saved", loc); }, mrOk, {},
         {{"Saved\r\n" + L, mtInformation, Btn(mbOK)}}, Raised::None, {}, 0},
        {"show info, empty location", [](TqxError &e) { e.ShowInfo("Saved", ""); }, mrOk, {},
         {{"Saved\r\n", mtInformation, Btn(mbOK)}}, Raised::None, {}, 0},
        {"show info, empty message, Yes", [=](TqxError &e) { e.ShowInfo("", loc); }, mrYes, mrOk,
         {{PreconditionBox("", "(It happened at MyMsg)"), mtInformation, mbYesNo}, {"\r\n" + L, mtInformation, Btn(mbOK)}},
         Raised::None, {}, 1},
        {"show info, empty message, No", [=](TqxError &e) { e.ShowInfo("", loc); }, mrNo, {},
         {{PreconditionBox("", "(It happened at MyMsg)"), mtInformation, mbYesNo}}, Raised::Base,
         "Terminating program in MyMsg. Message was:  - precondition violation.", 1},
        {"not implemented", [](TqxError &e) { e.NotImplemented("Printing", "TMainForm.Print"); }, mrOk, {},
         {{"Printing is not implemented!\r\n(It happened at TMainForm.Print)", mtInformation, Btn(mbOK)}},
         Raised::None, {}, 0},
        {"not implemented without a name names the location",
         [](TqxError &e) { e.NotImplemented("", "TMainForm.Print"); }, mrOk, {},
         {{"TMainForm.Print is not implemented!\r\n(It happened at TMainForm.Print)", mtInformation, Btn(mbOK)}},
         Raised::None, {}, 0},
    };
}

TEST(ErrorReporter, EveryOperationAndAnswerGivesItsBoxesAndException)
{
    for (const ReportCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        auto &prompts = TestEnv::Prompts();
        prompts.Clear();
        // Answers are consumed in queue order, one per box.
        if (c.answer) prompts.Answer(*c.answer);
        if (c.secondAnswer) prompts.Answer(*c.secondAnswer);
        TCountingError reporter;
        const Outcome out = Capture([&] { c.call(reporter); });
        EXPECT_EQ(out.kind, c.raised);
        EXPECT_EQ(out.text, c.raisedText);
        EXPECT_EQ(reporter.reports, c.beforeReports);
        // Asserting the count first stops a case before the loop indexes past the recorded
        // requests.
        ASSERT_EQ(prompts.Requests().size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            const PromptRequest &r = prompts.Requests()[i];
            EXPECT_EQ(r.Text, c.boxes[i].text);
            EXPECT_EQ(r.Type, c.boxes[i].type);
            EXPECT_EQ(r.Buttons, c.boxes[i].buttons);
        }
        // Every queued answer must have been used, so no extra answer leaks into the next case.
        EXPECT_EQ(prompts.PendingAnswers(), 0u);
    }
}

TEST(ErrorReporter, HeaderIsTheApplicationTitle)
{
    const QString saved = Prompts::ApplicationTitle();
    Prompts::SetApplicationTitle("Start");
    const Outcome out = Capture([] { GetQxError().ProgramError("m", "l"); });
    // The title is restored right after the call so later tests keep their usual header.
    Prompts::SetApplicationTitle(saved);
    EXPECT_TRUE(out.text.startsWith("Start\r\n\r\nPossible program error detected!")) << out.text.toStdString();
}

struct TPrjData {
    // The virtual destructor makes the type polymorphic, so typeid through a base reference gives
    // the dynamic class.
    virtual ~TPrjData() = default;
};
struct TPrjDataSaved : TPrjData {};

TEST(ErrorReporter, MakeContextNamesTheDynamicClass)
{
    TPrjDataSaved saved;
    const TPrjData &asBase = saved;
    // The name comes from the object's dynamic class, even when it is reached through a base
    // reference.
    EXPECT_EQ(GetQxError().MakeContext(asBase, "GetItemIndex"), "TPrjDataSaved.GetItemIndex");
    EXPECT_EQ(GetErrorReporter().MakeContext(TPrjData(), "Load"), "TPrjData.Load");
}

TEST(ErrorReporter, TwoAccessorsGiveTwoLastingInstancesThatBehaveAlike)
{
    // The two accessors give two distinct objects, and each returns the same object on every call.
    EXPECT_NE(&GetQxError(), &GetErrorReporter());
    EXPECT_EQ(&GetQxError(), &GetQxError());
    EXPECT_EQ(&GetErrorReporter(), &GetErrorReporter());
    const Outcome a = Capture([] { GetQxError().FatalError("Illegal nodekind", "TPrjData.LoadFromIniFile"); });
    const Outcome b = Capture([] { GetErrorReporter().FatalError("Illegal nodekind", "TPrjData.LoadFromIniFile"); });
    EXPECT_EQ(a.kind, Raised::Runtime);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.text, b.text);
}

}
