#include "Src/Common/PrjData_QV.h"

#include "Src/Common/CountedSections.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/PrjIsDirtyVisitor_Prj.h"
#include "Src/Editor/Entities/WipeRandomState.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/MediaFileChecks.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/TextCodec.h"


#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// What a project file that cannot be a project says, in the user's words.
QString DamagedFileMessage(const QString &fileName, const QString &what)
{
    return QStringLiteral("The project file \"%1\" is damaged: %2.").arg(Paths::NativeFileName(fileName), what);
}
constexpr const char *kPrjDataQVUnit = "Src\\Common\\PrjData_QV";

// The number of slides the file names, none when it names none. A count that
// is no whole number of zero or more is a damaged file: read as none, its
// slides would be dropped without a word at the next save.
int NamedNodeCount(TFastMemIniFile &ini, const QString &fileName)
{
    const QString section = QStringLiteral("Nodes"), key = QStringLiteral("Count");
    if (!ini.ValueExists(section, key)) return 0;
    const QString text = ini.ReadString(section, key, QString());
    int count = 0;
    if (!TCustomFastIniFile::ParseInteger(text, count) || count < 0)
        throw EReadError(DamagedFileMessage(
            fileName, QStringLiteral("the number of its slides, \"%1\", is not a whole number of 0 or more").arg(text.trimmed())));
    return count;
}

std::unique_ptr<TPropDescrList> BuildProjectDescriptors()
{
    auto l = std::make_unique<TPropDescrList>();
    // In "Settings"; alwaysSave false only for the few the table leaves out.
    const auto settings = [](TPropDescr *d, bool alwaysSave = true) {
        d->Section = QStringLiteral("Settings");
        d->AlwaysSave = alwaysSave;
        return d;
    };
    const auto name = [](const char *n) { return QString::fromLatin1(n); };
    const auto boolean = [&](const char *n, bool required) { return settings(l->AddBool(name(n), required)); };
    const auto integer = [&](const char *n, bool required) { return settings(l->AddInt(name(n), required)); };
    const auto colour = [&](const char *n, bool required) { return settings(l->AddColor(name(n), required)); };
    const auto string = [&](const char *n, bool required) { return settings(l->AddStr(name(n), required)); };

    integer("Version", true);
    TPropDescr *instPath = l->AddStr(name("InstPath"), true, name("InstallationDestination"));
    instPath->Section = QStringLiteral("Paths");
    instPath->AlwaysSave = true;
    boolean("Loop", true);
    boolean("UseTimeOut", true);
    integer("TimeOutSecs", true);
    boolean("UseClicks", true);
    boolean("IncludeWipeTime", false);
    TPropDescr *inheritFrameSize = settings(l->AddInheritFlag(name("InheritFrameSize"), true));
    settings(l->AddInt(name("FrameWidth"), true, QString(), inheritFrameSize));
    settings(l->AddInt(name("FrameHeight"), true, QString(), inheritFrameSize));
    integer("ScalePct", true);
    boolean("UseMaxSize", false);
    integer("MaxWidth", false);
    integer("MaxHeight", false);
    boolean("UseMinSize", false);
    integer("MinWidth", false);
    integer("MinHeight", false);
    boolean("UseBorderColor", false);
    colour("BorderColor", false);
    boolean("NavigatorVisible", true);
    integer("NavigatorPosition", true);
    boolean("NavigatorNearFrame", true);
    boolean("CenterSlides", true);
    boolean("WaitForNarration", true);
    string("SplashNote", false);
    string("AlternateTextCustom", true);
    integer("AlternateTextType", true);
    boolean("ShowTextInImageSlides", true);
    integer("WipeGroupIdx", false);
    integer("WipeIdx", false);
    boolean("ShrinkToFit", true);
    boolean("EnlargeToFit", false);
    string("AutoTextFontName", false);
    integer("AutoTextFontSize", false);
    integer("AutoTextFontTypo", true);
    colour("AutoTextFontColor", true);
    integer("AutoTextFontTransp", false);
    integer("AutoTextPlace", false);
    integer("AutoTextTopMargin", true);
    integer("AutoTextBottomMargin", true);
    integer("AutoTextAlignment", false);
    integer("AutoTextLeftMargin", true);
    integer("AutoTextRightMargin", true);
    boolean("AutoTextTVTextEffectOn", true);
    colour("AutoTextTVTextBkgColor", true);
    integer("AutoTextTVTextBkgTransp", false);
    integer("AutoTextTVTextExtraWidth", true);
    integer("AutoTextTVTextExtraHeight", true);
    colour("FrameColor", false);
    colour("BkgColor", false);
    settings(l->AddBool(name("UseCustomLogo"), false), false)->SetDefaultBool(true);
    settings(l->AddStr(name("LogoImageFileName"), false), false);
    settings(l->AddStr(name("LogoMaskFileName"), false), false);
    integer("LogoPlace", false)->SetDefaultInt(2);
    integer("LogoTopMargin", false);
    integer("LogoBottomMargin", false);
    integer("LogoAlignment", false);
    integer("LogoLeftMargin", false);
    integer("LogoRightMargin", false);
    integer("LogoTransp", false)->SetDefaultInt(10);
    // A fresh seed per run of the program, drawn without disturbing the
    // process-wide generator.
    uint32_t seed;
    {
        Rng::SeedGuard keep;
        Rng::Randomize();
        seed = Rng::Seed();
    }
    integer("RandSeed", false)->SetDefaultInt(static_cast<int32_t>(seed));
    WipeRandomState::Set(seed);
    settings(l->AddBool(name("DisablePrint"), false), false);
    settings(l->AddBool(name("DisableSave"), false), false);
    settings(l->AddBool(name("PauseMainChanneOn"), false), false);
    settings(l->AddInt(name("FadeOutPreviousDurationSecs"), false), false)->SetDefaultInt(3);
    settings(l->AddInt(name("LowerMainChannelVolumePercent"), false), false)->SetDefaultInt(30);
    return l;
}

struct LoadingScope {
    bool &flag;
    explicit LoadingScope(bool &f) : flag(f) { flag = true; }
    ~LoadingScope() { flag = false; }
};

// A value set without marking the settings modified or telling the editor.
void SetUnmarked(TPropValue &value, const QString &text)
{
    TPropValueList &list = *value.Owner();
    const bool modified = list.IsModified(), notify = list.GetNotify();
    list.SetNotify(false);
    value.SetStr(text);
    list.SetModified(modified);
    list.SetNotify(notify);
}
}

// ---- creation --------------------------------------------------------------

TPropDescrList &TPrjData::ProjectDescriptors()
{
    static const std::unique_ptr<TPropDescrList> descrs = BuildProjectDescriptors();
    return *descrs;
}

TPrjData::TPrjData() : m_properties(std::make_unique<TPropValueList>())
{
    m_properties->SetDescrs(&ProjectDescriptors());
    m_properties->SetParent(&TGlobalPrjProperties::Instance());

    SetVersion(0);
    SetInstPath(QStringLiteral("c:\\Show"));
    SetLoop(false);
    SetUseTimeOut(false);
    SetTimeOutSecs(5);
    SetUseClicks(true);
    SetScalePct(100);
    SetNavigatorVisible(true);
    SetNavigatorPosition(0);
    SetNavigatorNearFrame(false);
    SetCenterSlides(true);
    SetWaitForNarration(true);
    SetAlternateTextCustom(QString());
    SetAlternateTextType(1);
    SetShowTextInImageSlides(false);
    SetShrinkToFit(true);
    SetAutoTextFontName(QStringLiteral("Courier New"));
    SetAutoTextFontSize(16);
    SetAutoTextFontTypo(1);
    SetAutoTextFontColor(clWhite);
    SetAutoTextFontTransp(10);
    SetAutoTextTopMargin(10);
    SetAutoTextBottomMargin(10);
    SetAutoTextAlignment(1);
    SetAutoTextLeftMargin(30);
    SetAutoTextRightMargin(30);
    SetAutoTextTVTextEffectOn(true);
    SetAutoTextTVTextBkgColor(TColor(0x4D4D4D));
    SetAutoTextTVTextBkgTransp(60);
    SetAutoTextTVTextExtraWidth(15);
    SetAutoTextTVTextExtraHeight(5);

    // The frame size of the global defaults as it is now, held as the
    // project's own: later changes of the defaults do not reach it.
    for (const char *size : {"FrameWidth", "FrameHeight"}) {
        TPropValue *v = Value(size);
        v->ResetToInherited(false);
        v->Materialize();
    }
    SetModified(false);
}

TPrjData::~TPrjData() = default;

void TPrjData::SetPropertyList(std::unique_ptr<TPropValueList> list) { m_properties = std::move(list); }

TPropValue *TPrjData::Value(const char *name) { return m_properties->ValueByName(QString::fromLatin1(name)); }

// ---- loading ---------------------------------------------------------------

void TPrjData::LoadFromIniFile(const QString &fileName, bool convertVersion) { Load(fileName, convertVersion, nullptr); }

void TPrjData::LoadFromParsedIni(TFastMemIniFile &ini, bool convertVersion) { Load(ini.FileName(), convertVersion, &ini); }

void TPrjData::Load(const QString &fileName, bool convertVersion, TFastMemIniFile *parsed)
{
    m_fileName = fileName;
    std::optional<TFastMemIniFile> file;
    // The nodes and the logos ask the same questions about their media files:
    // the file system answers each once.
    const MediaFileChecks::Scope mediaChecks;
    {
        LoadingScope loading(m_loading);
        ClearNodes();
        // The old nodes go before the file's text is read: a show reopened
        // is not held twice.
        TFastMemIniFile &ini = parsed ? *parsed : file.emplace(fileName);
        m_properties->LoadFromIni(ini, -1, -1);
        TImageNodeData::CheckFrameSides(*m_properties, QStringLiteral("The show's frame"));
        const int count = NamedNodeCount(ini, fileName);
        // Every node has a section of its own: a count beyond the file's
        // sections (a damaged or cut file) is refused before anything is
        // made for it, and the walk never goes past what the file holds.
        if (count > ini.SectionCount())
            throw EReadError(DamagedFileMessage(
                fileName, QStringLiteral("it names %1 slides but holds only %2 sections").arg(count).arg(ini.SectionCount())));
        // Nor may the file hold a slide or an object beyond its counts: it
        // would open without them, and the next save would lose them.
        if (const QString fault = CountedSections::Uncounted(ini, count, false); !fault.isEmpty())
            throw EReadError(DamagedFileMessage(fileName, fault));
        if (MediaFileChecks *checks = MediaFileChecks::Current()) checks->Expect(count);
        for (int i = 0; i < count; ++i) {
            const int kind = ini.ReadInteger(TPropValue::SectionName(i, -1), QStringLiteral("Kind"), -1);
            if (kind == -1)
                throw EReadError(DamagedFileMessage(fileName, QStringLiteral("slide %1 of the %2 it names is missing or "
                                                                             "has no kind (section [%3])")
                                                                  .arg(i + 1)
                                                                  .arg(count)
                                                                  .arg(TPropValue::SectionName(i, -1))));
            if (const QString fault = TQVNodeData::SectionFault(ini, i, QStringLiteral("slide %1").arg(i + 1));
                !fault.isEmpty())
                throw EReadError(DamagedFileMessage(fileName, fault));
            std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(kind & 0xFF, m_properties.get(), this, TQVNodeData::TNewNode::Empty);
            node->LoadFromIni(ini, i, convertVersion, -1);
            // Values the load only read on its way (defaults, inherited
            // ones) read the same when made again: a show of thousands of
            // nodes does not keep them.
            node->DropUnassigned();
            InsertNode(i, std::move(node));
            // Only the node reads its sections: the file's text is given back
            // as the show is built, and a big show does not hold both at once.
            ini.ReleaseSection(TPropValue::SectionName(i, -1));
            for (int j = 0; ini.ReleaseSection(TPropValue::SectionName(i, j)); ++j) {
            }
        }
        // A media file the user picked anew is saved with the project.
        const MediaFileChecks *checks = MediaFileChecks::Current();
        if (GetVersion() == FileVersion && !(checks && checks->Picked())) SetModified(false);
        if (GetFrameWidth() == 0 || GetFrameHeight() == 0) Value("InheritFrameSize")->ResetToInherited(false);
    }
    const std::pair<const char *, const char *> logos[] = {{"LogoImageFileName", "the project's logo picture"},
                                                           {"LogoMaskFileName", "the project's logo mask"}};
    for (const auto &[key, description] : logos) {
        const QString stored = Value(key)->GetStr();
        QString path = stored;
        if (!TQVUtils::RelocateMediaFile(path, MediaFolders(), QString::fromLatin1(description))) continue;
        // A name stored beside the project, now spelled out as the file it
        // always named, changes nothing the user would save; a file found
        // elsewhere or picked does.
        if (path == Paths::ResolveIn(stored, MediaFolders())) SetUnmarked(*Value(key), path);
        else Value(key)->SetStr(path);
    }
    WipeRandomState::Set(static_cast<uint32_t>(Value("RandSeed")->GetInt()));
    LoadMoreFromIni(parsed ? *parsed : *file);
}

QStringList TPrjData::MediaFolders() const
{
    if (m_mediaFolders) return *m_mediaFolders;
    if (m_fileName.isEmpty()) return {};
    // A load asks for every node: its checks know the folder already.
    MediaFileChecks *checks = MediaFileChecks::Current();
    return checks ? checks->FoldersOf(m_fileName) : Paths::FoldersOfFile(m_fileName);
}

// ---- nodes -----------------------------------------------------------------

void TPrjData::CheckIndex(int index) const
{
    if (index < 0 || index >= GetNodeCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TQVNodeData *TPrjData::GetNode(int index) const
{
    // No limit of 10,000 nodes: nothing in the files or the programs depends
    // on one, and a project built past it could be neither saved nor loaded.
    CheckIndex(index);
    return m_nodes[index].get();
}

int TPrjData::GetItemIndex(const TQVNodeData *node) const
{
    for (int i = 0; i < GetNodeCount(); ++i)
        if (m_nodes[i].get() == node) return i;
    GetQxError().ProgramError(QStringLiteral("Can't find item"), QStringLiteral("TPrjData.GetItemIndex"));
}

void TPrjData::RememberIndexes()
{
    for (int i = 0; i < GetNodeCount(); ++i) m_nodes[i]->RememberedIndex = i;
}

void TPrjData::RenumberLinks()
{
    if (m_loading) return;
    // Old index -> new index, the first node that remembers it winning: one
    // pass over the nodes, however many links there are.
    int oldCount = 0;
    for (const auto &node : m_nodes) oldCount = std::max(oldCount, node->RememberedIndex + 1);
    std::vector<int> newIndex(size_t(oldCount), -1);
    for (int i = GetNodeCount() - 1; i >= 0; --i)
        if (const int old = m_nodes[i]->RememberedIndex; old >= 0) newIndex[size_t(old)] = i;
    const auto newIndexOf = [&newIndex](int oldIndex) {
        return oldIndex >= 0 && oldIndex < int(newIndex.size()) ? newIndex[size_t(oldIndex)] : -1;
    };
    for (const auto &node : m_nodes) node->RenumberLinks(newIndexOf);
}

void TPrjData::InsertNode(int index, std::unique_ptr<TQVNodeData> node)
{
    PV_ASSERT(node, kPrjDataQVUnit, __LINE__);
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.push_back(std::move(node));
    InsertNodes(index, std::move(nodes));
}

void TPrjData::InsertNodes(int index, std::vector<std::unique_ptr<TQVNodeData>> nodes)
{
    // Links are not renumbered while loading: nothing to remember then.
    if (!m_loading) RememberIndexes();
    PV_ASSERT(index >= 0 && index <= GetNodeCount(), kPrjDataQVUnit, __LINE__);
    for (const auto &node : nodes) {
        PV_ASSERT(node, kPrjDataQVUnit, __LINE__);
        PV_ASSERT(!node->GetProject() || node->GetProject() == this, kPrjDataQVUnit, __LINE__);
        // It was not in the list when the indexes were taken: it matches none.
        node->RememberedIndex = -1;
    }
    const auto first = m_nodes.insert(m_nodes.begin() + index, std::make_move_iterator(nodes.begin()),
                                      std::make_move_iterator(nodes.end()));
    for (auto it = first; it != first + std::ptrdiff_t(nodes.size()); ++it) (*it)->SetProject(this);
    NodeChanged();
    RenumberLinks();
    SetModified(true);
}

void TPrjData::AddNode(std::unique_ptr<TQVNodeData> node) { InsertNode(GetNodeCount(), std::move(node)); }

void TPrjData::DeleteNode(int index) { DeleteNodes({index}); }

void TPrjData::DeleteNodes(const std::vector<int> &indexes)
{
    RememberIndexes();
    for (size_t i = 0; i < indexes.size(); ++i) {
        CheckIndex(indexes[i]);
        PV_ASSERT(i == 0 || indexes[i - 1] < indexes[i], kPrjDataQVUnit, __LINE__);
    }
    // The nodes that stay close up in one pass: each node taken out on its
    // own would shift all after it.
    size_t kept = 0, next = 0;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (next < indexes.size() && indexes[next] == int(i)) {
            ++next;
            continue;
        }
        if (kept != i) std::swap(m_nodes[kept], m_nodes[i]);
        ++kept;
    }
    m_nodes.resize(kept);
    NodeChanged();
    RenumberLinks();
    SetModified(true);
}

void TPrjData::MoveNode(int fromIndex, int toIndex)
{
    RememberIndexes();
    if (fromIndex != toIndex) {
        CheckIndex(fromIndex);
        CheckIndex(toIndex);
        std::unique_ptr<TQVNodeData> node = std::move(m_nodes[fromIndex]);
        m_nodes.erase(m_nodes.begin() + fromIndex);
        m_nodes.insert(m_nodes.begin() + toIndex, std::move(node));
    }
    RenumberLinks();
    SetModified(true);
}

void TPrjData::ReorderNodes(const std::vector<int> &order)
{
    PV_ASSERT(int(order.size()) == GetNodeCount(), kPrjDataQVUnit, __LINE__);
    std::vector<bool> taken(order.size(), false);
    for (const int from : order) {
        PV_ASSERT(from >= 0 && from < GetNodeCount() && !taken[size_t(from)], kPrjDataQVUnit, __LINE__);
        taken[size_t(from)] = true;
    }
    RememberIndexes();
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.reserve(order.size());
    for (const int from : order) nodes.push_back(std::move(m_nodes[size_t(from)]));
    m_nodes = std::move(nodes);
    RenumberLinks();
    SetModified(true);
}

void TPrjData::ReplaceNode(int index, std::unique_ptr<TQVNodeData> node)
{
    PV_ASSERT(node, kPrjDataQVUnit, __LINE__);
    PV_ASSERT(index >= 0 && index <= GetNodeCount(), kPrjDataQVUnit, __LINE__);
    CheckIndex(index);
    PV_ASSERT(!node->GetProject() || node->GetProject() == this, kPrjDataQVUnit, __LINE__);
    m_nodes[index] = std::move(node);
    m_nodes[index]->SetProject(this);
    NodeChanged();
    SetModified(true);
}

void TPrjData::ClearNodes()
{
    m_nodes.clear();
    NodeChanged();
}

std::vector<std::unique_ptr<TQVNodeData>> TPrjData::TakeNodes()
{
    std::vector<std::unique_ptr<TQVNodeData>> nodes = std::move(m_nodes);
    m_nodes.clear();
    NodeChanged();
    return nodes;
}

// ---- modified state --------------------------------------------------------

bool TPrjData::IsModified()
{
    if (m_properties->IsModified() || m_modified) return true;
    TPrjIsDirtyVisitor test;
    test.Mode = TPrjIsDirtyVisitor::dmTest;
    test.Project = this;
    test.Execute(false);
    return test.IsDirty;
}

void TPrjData::SetModified(bool flag)
{
    if (flag) {
        if (RunMode::IsReplayer()) return;
        m_modified = true;
        if (m_notifyChanges) TQVUtils::NotifyModified();
        return;
    }
    m_properties->SetModified(false);
    m_modified = false;
    TPrjIsDirtyVisitor clear;
    clear.Mode = TPrjIsDirtyVisitor::dmClear;
    clear.Project = this;
    clear.Execute(false);
    if (m_notifyChanges) EditorHooks::Instance().ShowNotModified();
}

void TPrjData::SetNotifyChanges(bool flag)
{
    m_notifyChanges = flag;
    if (flag) m_properties->SetNotify(true);
}

// ---- menu items and media --------------------------------------------------

int TPrjData::ScanMenuItems(int from, int count, const std::function<int(int)> &kindAt,
                            const std::function<bool(int)> &hiddenAt)
{
    for (int i = std::max(from, 0); i < count; ++i) {
        const int kind = kindAt(i);
        if (kind == 4) return -1;
        if ((kind == 6 || kind == 10) && !hiddenAt(i)) return i;
    }
    return -1;
}

int TPrjData::FirstMenuItemIndex(int menuIndex) { return NextMenuItemIndex(menuIndex, menuIndex); }

int TPrjData::NextMenuItemIndex(int, int itemIndex)
{
    return ScanMenuItems(
        itemIndex + 1, GetNodeCount(), [this](int i) { return m_nodes[i]->GetKind(); },
        [this](int i) { return m_nodes[i]->GetHideInMenu(); });
}

bool TPrjData::ContainsMediaFile(const QString &fileName)
{
    // A folder of thousands of files is compared with a project of thousands
    // of slides: each file is a look-up, not a walk over the slides.
    if (!m_mediaNamesKnown) {
        m_mediaNames.clear();
        m_mediaNames.reserve(GetNodeCount());
        for (const auto &node : m_nodes) m_mediaNames.insert(TextCodec::NameKey(node->GetMediaFilePath()));
        // Reading the names changes none of them.
        m_mediaNamesKnown = true;
    }
    return m_mediaNames.contains(TextCodec::NameKey(fileName));
}

// ---- typed settings --------------------------------------------------------

#define PRJ_GETTER(Type, Name, Read) \
    Type TPrjData::Get##Name() { return Value(#Name)->Read(); }
#define PRJ_SETTER(Type, Name, Write) \
    void TPrjData::Set##Name(Type value) { Value(#Name)->Write(value); }
#define PRJ_BOTH(Type, Name, Read, Write) PRJ_GETTER(Type, Name, Read) PRJ_SETTER(Type, Name, Write)
#define PRJ_STRING(Name) PRJ_GETTER(QString, Name, GetStr) PRJ_SETTER(const QString &, Name, SetStr)

PRJ_STRING(AlternateTextCustom)
PRJ_BOTH(int, AlternateTextType, GetInt, SetInt)
PRJ_BOTH(TColor, BorderColor, GetColor, SetColor)
PRJ_BOTH(bool, CenterSlides, GetBool, SetBool)
PRJ_STRING(InstPath)
PRJ_SETTER(bool, Loop, SetBool)
PRJ_BOTH(int, MaxHeight, GetInt, SetInt)
PRJ_BOTH(int, MaxWidth, GetInt, SetInt)
PRJ_BOTH(int, MinHeight, GetInt, SetInt)
PRJ_BOTH(int, MinWidth, GetInt, SetInt)
PRJ_BOTH(bool, NavigatorNearFrame, GetBool, SetBool)
PRJ_BOTH(int, NavigatorPosition, GetInt, SetInt)
PRJ_BOTH(bool, NavigatorVisible, GetBool, SetBool)
PRJ_BOTH(int, FrameHeight, GetInt, SetInt)
PRJ_BOTH(int, FrameWidth, GetInt, SetInt)
PRJ_BOTH(int, ScalePct, GetInt, SetInt)
PRJ_SETTER(int, TimeOutSecs, SetInt)
PRJ_BOTH(bool, UseBorderColor, GetBool, SetBool)
PRJ_SETTER(bool, UseClicks, SetBool)
PRJ_BOTH(bool, UseMaxSize, GetBool, SetBool)
PRJ_BOTH(bool, UseMinSize, GetBool, SetBool)
PRJ_SETTER(bool, UseTimeOut, SetBool)
PRJ_SETTER(bool, WaitForNarration, SetBool)
PRJ_BOTH(bool, ShowTextInImageSlides, GetBool, SetBool)
PRJ_SETTER(bool, ShrinkToFit, SetBool)
PRJ_GETTER(bool, EnlargeToFit, GetBool)
PRJ_GETTER(bool, PauseMainChanneOn, GetBool)
PRJ_BOTH(int, Version, GetInt, SetInt)

PRJ_STRING(AutoTextFontName)
PRJ_BOTH(int, AutoTextFontSize, GetInt, SetInt)
PRJ_BOTH(int, AutoTextFontTypo, GetInt, SetInt)
PRJ_BOTH(TColor, AutoTextFontColor, GetColor, SetColor)
PRJ_BOTH(int, AutoTextFontTransp, GetInt, SetInt)
PRJ_GETTER(int, AutoTextPlace, GetInt)
PRJ_BOTH(int, AutoTextTopMargin, GetInt, SetInt)
PRJ_BOTH(int, AutoTextBottomMargin, GetInt, SetInt)
PRJ_BOTH(int, AutoTextAlignment, GetInt, SetInt)
PRJ_BOTH(int, AutoTextLeftMargin, GetInt, SetInt)
PRJ_BOTH(int, AutoTextRightMargin, GetInt, SetInt)
PRJ_BOTH(bool, AutoTextTVTextEffectOn, GetBool, SetBool)
PRJ_BOTH(TColor, AutoTextTVTextBkgColor, GetColor, SetColor)
PRJ_BOTH(int, AutoTextTVTextBkgTransp, GetInt, SetInt)
PRJ_BOTH(int, AutoTextTVTextExtraWidth, GetInt, SetInt)
PRJ_BOTH(int, AutoTextTVTextExtraHeight, GetInt, SetInt)
