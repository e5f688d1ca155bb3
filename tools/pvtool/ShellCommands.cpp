/*
 * Probes the shell namespace layer three ways. It parses a path into an item-id list and prints
 * its items, path, special folder, four display names and attributes. It lists a folder's
 * enumerated items, sorted by the folder's own comparer, with detail columns. It makes a new
 * uniquely named folder while recording any prompt instead of showing it. KindWord and
 * AttributeLetters turn item kinds and attribute bits into short words for the output.
 */
#include "tools/pvtool/Commands.h"

#include "kits/shell/ShellFolder2ToShellDetailsAdapter.h"
#include "kits/shell/SkPidlList.h"
#include "kits/shell/USkShConsts.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "platform/system/ShellNamespace.h"
#include "platform/ui/Prompts.h"

namespace {
// Any kind other than the four special ones prints as "entry".
QString KindWord(uint8_t kind)
{
    switch (kind) {
    case TItemIdList::kHome: return QStringLiteral("home");
    case TItemIdList::kPictures: return QStringLiteral("pictures");
    case TItemIdList::kComputer: return QStringLiteral("computer");
    case TItemIdList::kVolume: return QStringLiteral("volume");
    default: return QStringLiteral("entry");
    }
}

// Letters follow the table's order, not the bits' values; for example, a file-system folder with
// subfolders gives "FSC".
QString AttributeLetters(uint32_t a)
{
    QString s;
    const struct {
        uint32_t Bit;
        char Letter;
    } letters[] = {{SFGAO_FOLDER, 'F'},    {SFGAO_FILESYSTEM, 'S'}, {SFGAO_LINK, 'L'},
                   {SFGAO_HIDDEN, 'H'},    {SFGAO_CANRENAME, 'R'},  {SFGAO_HASSUBFOLDER, 'C'}};
    for (const auto &l : letters)
        if (a & l.Bit) s += QLatin1Char(l.Letter);
    return s;
}

// Records the boxes a command raises instead of showing them.
class TRecordingPrompts : public IPromptService {
public:
    // Every box is answered with mrOk and nothing is shown, so the command goes on as if the user
    // agreed; the texts are kept in the order they were asked.
    PromptAnswer Ask(const PromptRequest &request) override
    {
        Texts << request.Text;
        PromptAnswer a;
        a.Result = mrOk;
        return a;
    }
    QStringList Texts;
};
}

PV_COMMAND("shell-parse", "PATH   the item-id list of a path (or ::Computer, ::Desktop): items, path, special folder, names, attributes")
{
    if (args.size() != 1) return 2;
    TItemIdList list;
    if (FAILED(PathToIdList(args[0], list))) {
        out << "error: cannot parse\n";
        return 1;
    }
    out << "items " << list.Count() << "\n";
    for (int i = 0; i < list.Count(); ++i) {
        const QString name = NativeNames::Decode(list.Name(i));
        out << KindWord(list.Kind(i)) << (name.isEmpty() ? QString() : QStringLiteral(" ") + name) << "\n";
    }
    out << "path " << IdListToPath(list) << "\n";
    out << "special " << SpecialFolderOf(list) << "\n";
    PShellFolder parent;
    TItemIdList parentList, item;
    // Exits 1 when the list cannot be split into parent folder and last item, after items, path
    // and special have already been printed.
    if (!SplitIdList(list, parent, parentList, item)) return 1;
    QStringList names;
    // Display-name kinds 0 to 3 are each asked of the parent, so "names" always has four fields
    // joined by '|', some possibly empty.
    for (int kind = 0; kind <= 3; ++kind) names << DisplayName(parent, item, kind);
    out << "names " << names.join('|') << "\n";
    uint32_t attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_LINK | SFGAO_HIDDEN | SFGAO_CANRENAME | SFGAO_HASSUBFOLDER;
    // The attribute query is in-out, so only the six bits asked for can come back; an empty item
    // or a failed call prints an empty attrs line.
    if (item.IsEmpty() || FAILED(parent->GetAttributesOf({item}, attributes))) attributes = 0;
    out << "attrs " << AttributeLetters(attributes) << "\n";
    return 0;
}

PV_COMMAND("shell-ls", "TARGET [--hidden] [--files]   a folder (a path, desktop, computer) as the shell list shows it: headings, then the rows in name order")
{
    if (args.isEmpty()) return 2;
    // Folders are always listed; --hidden adds hidden items, --files adds non-folders, and any
    // other word after TARGET exits 2.
    uint32_t flags = SHCONTF_FOLDERS;
    for (const QString &a : args.mid(1)) {
        if (a == QLatin1String("--hidden")) flags |= SHCONTF_INCLUDEHIDDEN;
        else if (a == QLatin1String("--files")) flags |= SHCONTF_NONFOLDERS;
        else return 2;
    }
    TItemIdList list;
    HRESULT hr = S_OK;
    // "desktop" maps to the empty id list and "computer" to the drives special folder; anything
    // else is parsed as a path.
    if (args[0] == QLatin1String("desktop")) list = TItemIdList::Empty();
    else if (args[0] == QLatin1String("computer")) hr = ShellNamespace::Instance().SpecialFolderLocation(CSIDL_DRIVES, list);
    else hr = PathToIdList(args[0], list);
    const PShellFolder folder = SUCCEEDED(hr) ? BindFolder(list) : nullptr;
    if (!folder) {
        out << "error: cannot parse\n";
        return 1;
    }
    std::unique_ptr<IEnumIdList> items;
    // Enumeration failures throw with the result's text instead of returning an exit code.
    if (hr = folder->EnumObjects(flags, items); FAILED(hr)) throw Exception(ResultText(hr));
    TSkPidlList rows;
    rows.SetComparer(folder);
    // The rows are sorted by the folder's comparer and duplicates are accepted, so no enumerated
    // item is dropped.
    rows.SetSorted(true);
    rows.SetDuplicates(TSkPidlList::dupAccept);
    // The loop ends on the first result other than S_OK; a failure then throws, while any other
    // success simply ends the list.
    for (TItemIdList item; (hr = items->Next(item)) == S_OK;) rows.Add(item);
    if (FAILED(hr)) throw Exception(ResultText(hr));

    const PShellDetails details = DetailsObjectFor(folder);
    QStringList headings;
    if (details) {
        // Headings are asked for column 0, 1, 2 and so on with an empty id list until a call
        // fails, so their count is whatever the details object reports.
        for (TShellDetails d; SUCCEEDED(details->GetDetailsOf(TItemIdList(), int(headings.size()), d));) headings << d.Text;
    } else {
        for (int id : {SkShConsts::sSkColumnName, SkShConsts::sSkColumnSize, SkShConsts::sSkColumnType,
                       SkShConsts::sSkColumnModified})
            headings << SkShConsts::Text(id);
    }
    out << "#" << headings.join('\t') << "\n";
    for (int i = 0; i < rows.Count(); ++i) {
        const TItemIdList &item = rows.List(i);
        // The first cell is always display name kind 0; detail texts are asked from column 1 on,
        // so column 0's detail text is never printed.
        QStringList cells{DisplayName(folder, item, 0)};
        if (details) {
            for (int c = 1; c < headings.size(); ++c) {
                TShellDetails d;
                cells << (SUCCEEDED(details->GetDetailsOf(item, c, d)) ? d.Text : QString());
            }
        } else {
            uint32_t a = SFGAO_FILESYSTEM;
            folder->GetAttributesOf({item}, a);
            // Without a details object, size, type and date are derived from display name kind 2
            // and whether the item has the file-system bit.
            const TFileDetailTexts t = FileDetailTexts(DisplayName(folder, item, 2), a & SFGAO_FILESYSTEM);
            cells << t.Size << t.Type << t.Date;
        }
        out << cells.join('\t') << "\n";
    }
    return 0;
}

PV_COMMAND("shell-newfolder", "FOLDER   makes a new folder with the next free name and prints it, or \"prompt: TEXT\" (exit 1)")
{
    if (args.size() != 1) return 2;
    TRecordingPrompts prompts;
    IPromptService &previous = Prompts::Instance();
    Prompts::SetInstance(&prompts);
    const std::optional<QString> name = CreateUniqueFolder(args[0]);
    Prompts::SetInstance(&previous);
    // Newlines in a prompt print as a literal "\n", keeping each prompt on one line; prompts come
    // before the folder name or the exit 1.
    for (const QString &t : prompts.Texts) out << "prompt: " << QString(t).replace('\n', QLatin1String("\\n")) << "\n";
    if (!name) return 1;
    out << *name << "\n";
    return 0;
}
