#pragma once
// The base of the in-memory dataset's save and load formats: it prepares a
// table for saving or loading, chooses the fields that take part and
// brackets the work. Descendants write and read a concrete layout in the
// save and load steps; the base writes nothing and matches no field.
#include "platform/base/Streams.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class TDataSource;

class TDataSet;
class TField;
class TvrnCustomMemTable;

class TvrnCustomStreamFormat {
public:
    // Option bytes; bit 0 applies when saving, bit 1 when loading.
    enum Option {
        sfData, sfCalculated, sfLookup, sfInvisible, sfBlob, sfReserved1, sfReserved2, sfIgnoreFilter,
        sfIgnoreRange, sfIgnoreMasterDetail, sfReserved3, sfReserved4, sfAppend, sfReserved5, sfFromStart,
        OptionCount
    };

    TvrnCustomStreamFormat();
    virtual ~TvrnCustomStreamFormat() = default;

    uint8_t Options[OptionCount];
    void Assign(const TvrnCustomStreamFormat &other);

    std::function<void(TvrnCustomStreamFormat &)> BeforeSave, AfterSave, BeforeLoad, AfterLoad;
    std::function<void(TvrnCustomMemTable &, TStream &uncompressed, TStream &compressed)> OnCompress;
    std::function<void(TvrnCustomMemTable &, TStream &compressed, TStream &decompressed)> OnDecompress;

    virtual QString VersionText() const { return QStringLiteral("1.00"); }

    // The whole protocol; the finishing step runs also when the work fails.
    void SaveToStream(TvrnCustomMemTable &table, TStream &stream);
    void LoadFromStream(TvrnCustomMemTable &table, TStream &stream);

    // For each field of the table: its number when it takes part, else -1.
    const QVector<int> &FieldMap() const { return m_fieldMap; }
    const QVector<int> &LoadMap() const { return m_loadMap; }

protected:
    virtual void DetermineSaveFields(TvrnCustomMemTable &table);
    virtual void PrepareSaving(TvrnCustomMemTable &table);
    virtual void SaveStep1(TvrnCustomMemTable &) {}
    virtual void SaveStep2(TvrnCustomMemTable &) {}
    virtual void Save(TvrnCustomMemTable &table);
    virtual void FinishSaving(TvrnCustomMemTable &table);
    virtual void ListFieldNames(TDataSet &dataSet, QStringList &names);
    virtual void DetermineLoadFields(TvrnCustomMemTable &table, bool fromData);
    // The field a name found in the data goes to; the base matches none.
    virtual TField *MatchField(TvrnCustomMemTable &, const QString &) { return nullptr; }
    virtual void PrepareLoading(TvrnCustomMemTable &table);
    virtual void LoadStep1(TvrnCustomMemTable &) {}
    virtual void LoadStep2(TvrnCustomMemTable &) {}
    virtual void Load(TvrnCustomMemTable &table);
    virtual void FinishLoading(TvrnCustomMemTable &table);

    // The stream descendants write to or read from.
    TStream *WorkStream() const { return m_work; }
    bool Takes(int option, bool loading) const { return Options[option] & (loading ? 2 : 1); }

private:
    TStream *m_target = nullptr, *m_work = nullptr;
    std::unique_ptr<TMemoryStream> m_ownWork;
    QVector<int> m_fieldMap, m_loadMap;
    bool m_oldFiltered = false, m_oldPersistent = false, m_oldEnableIndexes = true;
    TDataSource *m_oldMaster = nullptr;
    QByteArray m_bookmark;
};
