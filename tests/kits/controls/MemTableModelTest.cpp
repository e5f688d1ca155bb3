// Random sequences of operations run against the table and against a plain
// model of what they should do; both must agree after every step.
#include "tests/kits/controls/MemTableFixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <vector>

namespace {

// A record as the model sees it; the unique index and the skipped steps keep each key in use only
// once.
struct Row {
    int key;
    QString name;
};

// rows follow the table's physical row order; sorted tells whether the ByKey index is selected;
// the current record is held by key, which works because keys are unique.
class Model {
public:
    std::vector<Row> rows; // row order
    bool sorted = false;
    int current = -1; // key of the current record, -1 for none

    // The order in which the table's cursor should walk the records under the current index
    // choice.
    std::vector<Row> View() const
    {
        std::vector<Row> v = rows;
        if (sorted) std::sort(v.begin(), v.end(), [](const Row &a, const Row &b) { return a.key < b.key; });
        return v;
    }
    // The zero-based place of the current record in that order, or -1 when there is none.
    int Pos() const
    {
        const auto v = View();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].key == current) return int(i);
        return -1;
    }
    bool Has(int key) const
    {
        return std::any_of(rows.begin(), rows.end(), [&](const Row &r) { return r.key == key; });
    }
    // Returns rows.size() for a missing key; callers pass only keys that are present.
    size_t RowIndex(int key) const
    {
        return size_t(std::find_if(rows.begin(), rows.end(), [&](const Row &r) { return r.key == key; }) - rows.begin());
    }
    // Clamping mirrors the cursor staying on the edge record: with 3 rows, position 3 becomes 2
    // and -1 becomes 0; an empty view leaves no current record.
    void SetPos(int pos)
    {
        const auto v = View();
        current = v.empty() ? -1 : v[size_t(std::clamp(pos, 0, int(v.size()) - 1))].key;
    }
};

// Checks after each step that the table agrees with the model on the record count, the current key
// and RecNo, which is one-based, hence Pos() + 1.
void Check(TvrnMemTable &t, const Model &m, const QString &step)
{
    ASSERT_EQ(t.RecordCount(), int(m.rows.size())) << step.toStdString();
    // The model has no current record only when it has no rows, so the table must then be empty.
    if (m.current < 0) {
        ASSERT_TRUE(t.IsEmpty()) << step.toStdString();
        return;
    }
    ASSERT_EQ(t.FieldByName(QStringLiteral("Key"))->AsInteger(), m.current) << step.toStdString();
    ASSERT_EQ(t.RecNo(), m.Pos() + 1) << step.toStdString();
}

void CheckAll(TvrnMemTable &t, const Model &m)
{
    // The bookmark brings the cursor back after the full walk, so the next step starts from the
    // same record; it is empty when the table is.
    const TBookmark here = t.GetBookmark();
    QStringList seen, expected;
    for (t.First(); !t.Eof(); t.Next())
        seen << t.FieldByName(QStringLiteral("Key"))->AsString() + QLatin1Char(':') + t.FieldByName(QStringLiteral("Name"))->AsString();
    for (const Row &r : m.View()) expected << QString::number(r.key) + QLatin1Char(':') + r.name;
    ASSERT_EQ(seen, expected);
    if (!here.isEmpty()) t.GotoBookmark(here);
}

TEST(MemTableModel, RandomOperationsAgreeWithModel)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        QRandomGenerator rng{seed};
        TvrnMemTable t;
        // Odd seeds use mtpfSmall and even seeds mtpfFast, so both modes face the same kind of
        // operation sequences.
        t.SetPerformance(seed % 2 ? mtpfSmall : mtpfFast);
        t.FieldDefs().Add(QStringLiteral("Key"), ftInteger);
        t.FieldDefs().Add(QStringLiteral("Name"), ftString, 24);
        t.IndexDefs().Add(QStringLiteral("ByKey"), QStringLiteral("Key"), ixUnique);
        t.Open();
        Model m;
        for (int step = 0; step < 600; ++step) {
            const int op = int(rng.bounded(10));
            const int key = int(rng.bounded(200));
            const QString name = QStringLiteral("n%1-%2").arg(key).arg(step);
            QString what;
            switch (op) {
            case 0: case 1: { // append or insert a new key
                // A key already in use would break the unique index; continue skips the step along
                // with its check.
                if (m.Has(key)) continue;
                // An insert with no current record falls back to an append.
                const bool append = op == 0 || m.current < 0;
                what = QStringLiteral("%1 %2").arg(append ? "append" : "insert").arg(key);
                if (append) t.Append(); else t.Insert();
                t.FieldByName(QStringLiteral("Key"))->SetAsInteger(key);
                t.FieldByName(QStringLiteral("Name"))->SetAsString(name);
                t.Post();
                // In row order, Insert places the new record before the current one; under the
                // index, the model adds it to the end of row order and leaves the ordering to
                // View.
                if (!append && !m.sorted)
                    m.rows.insert(m.rows.begin() + long(m.RowIndex(m.current)), Row{key, name});
                else
                    m.rows.push_back(Row{key, name});
                m.current = key;
                break;
            }
            case 2: { // change the current record's key
                if (m.current < 0 || m.Has(key)) continue;
                what = QStringLiteral("edit %1 to %2").arg(m.current).arg(key);
                const int pos = m.Pos();
                t.Edit();
                t.FieldByName(QStringLiteral("Key"))->SetAsInteger(key);
                t.FieldByName(QStringLiteral("Name"))->SetAsString(name);
                t.Post();
                // The edited record keeps its place in row order.
                m.rows[m.RowIndex(m.current)] = Row{key, name};
                m.current = key;
                // The cursor keeps its position; in a sorted view that may be another record.
                if (m.sorted) m.SetPos(pos);
                break;
            }
            case 3: { // delete the current record
                if (m.current < 0) continue;
                what = QStringLiteral("delete %1").arg(m.current);
                const int pos = m.Pos();
                t.Delete();
                m.rows.erase(m.rows.begin() + long(m.RowIndex(m.current)));
                // After a delete the cursor keeps its position, so the following record takes it,
                // or the new last record when the last one went.
                m.SetPos(pos);
                break;
            }
            case 4: { // locate
                what = QStringLiteral("locate %1").arg(key);
                const bool found = t.Locate(QStringLiteral("Key"), TVariant(key), 0);
                ASSERT_EQ(found, m.Has(key)) << what.toStdString();
                if (found) m.current = key;
                break;
            }
            case 5: what = QStringLiteral("first"); t.First(); m.SetPos(0); break;
            case 6: what = QStringLiteral("last"); t.Last(); m.SetPos(int(m.rows.size()) - 1); break;
            // Next from the last record stays there, matching the clamp in SetPos.
            case 7: what = QStringLiteral("next"); t.Next(); if (m.current >= 0) m.SetPos(m.Pos() + 1); break;
            case 8: what = QStringLiteral("prior"); t.Prior(); if (m.current >= 0) m.SetPos(m.Pos() - 1); break;
            case 9: // switch between row order and the key index
                m.sorted = !m.sorted;
                what = QStringLiteral("index %1").arg(m.sorted);
                t.SetIndexName(m.sorted ? QStringLiteral("ByKey") : QString());
                break;
            }
            Check(t, m, QStringLiteral("seed %1 step %2: %3").arg(seed).arg(step).arg(what));
            // An ASSERT failure returns only from Check, so the test checks HasFatalFailure itself
            // to stop at the first disagreement.
            if (HasFatalFailure()) return;
            // The full walk runs every 50 steps, starting at step 0, and once more after the last
            // step.
            if (step % 50 == 0) {
                CheckAll(t, m);
                if (HasFatalFailure()) return;
            }
        }
        CheckAll(t, m);
    }
}

} // namespace
