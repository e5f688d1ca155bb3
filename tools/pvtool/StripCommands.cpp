// Probes of the project strip: moving selected slides to a drop point and
// the strip's rows.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/ReadOnlyModel.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/UI/PrjView_QV.h"

#include <map>
#include <vector>

namespace {

// A strip of count menu slides named by their first places, added as one
// batch.
void FillStrip(TPrjView &view, int count)
{
    // The nodes stay owned by the vector until InsertNodes takes the whole batch at position 0.
    TPrjDataSaved &project = view.Project();
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    for (int i = 0; i < count; ++i) {
        nodes.push_back(TQVNodeData::CreateOfKind(4, &project.Properties(), &project));
        // Each signature records the slide's starting place, so the printed order shows where a
        // move took every slide.
        nodes.back()->SetSignature(QString::number(i));
    }
    view.InsertNodes(0, std::move(nodes));
}

// A tile host whose thumbnail size is fixed at construction; strip-rows installs it so that --tile
// sets the tile size.
class TSizedHost : public ITileHost {
public:
    explicit TSizedHost(QSize size) : m_size(size) {}
    QSize ThumbnailSize() override { return m_size; }

private:
    QSize m_size;
};

}

PV_COMMAND("strip-move", "COUNT I,J,... TAG   moves the selected slides of a strip of COUNT onto the drop zone "
                         "TAG: order ..., selected ..., focused N")
{
    if (args.size() != 3) return 2;
    const int count = int(PvTool::NumberArg(args[0], 1, 10000));
    QList<int> selected;
    for (const QString &part : args[1].split(u',', Qt::SkipEmptyParts))
        selected << int(PvTool::NumberArg(part, 0, count - 1));
    const int tag = int(PvTool::NumberArg(args[2], 0, count));
    const ReadOnlyModel model(RunMode::TRunMode::Editor);
    TPrjView view(nullptr);
    FillStrip(view, count);
    // Per row 0 is the mode that --fit selects in strip-rows; the strip is laid out at a
    // 100000-pixel width before the selection and the move.
    view.Relayout(0, 100000);
    view.SetSelectedIndexes(selected);
    view.MoveSelectedTo(tag);
    out << "order";
    // Signatures are printed in node order after the move, followed by the selection and the focus
    // the view keeps.
    for (int i = 0; i < view.TileCount(); ++i) out << ' ' << view.Project().GetNode(i)->GetSignature();
    out << "\nselected";
    for (int i : view.SelectedIndexes()) out << ' ' << i;
    out << "\nfocused " << view.CurrentIndex() << '\n';
    view.Project().SetModified(false);
    return 0;
}

PV_COMMAND("strip-rows", "COUNT (--per-row K | --fit CLIENTWIDTH) [--tile W H]   the strip's rows: rows A B ..., "
                         "height PIXELS")
{
    if (args.size() < 3) return 2;
    const int count = int(PvTool::NumberArg(args[0], 1, 10000));
    // perRow stays -1 when neither --per-row nor --fit is given, and the command then returns 2.
    // --fit sets it to 0 along with the client width, while --per-row leaves the width at 100000.
    int perRow = -1, clientWidth = 100000;
    QSize tile(160, 120);
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--per-row") && i + 1 < args.size())
            perRow = int(PvTool::NumberArg(args[++i], 1, 10000));
        else if (args[i] == QLatin1String("--fit") && i + 1 < args.size()) {
            perRow = 0;
            clientWidth = int(PvTool::NumberArg(args[++i], 1, 1000000));
        } else if (args[i] == QLatin1String("--tile") && i + 2 < args.size()) {
            tile = QSize(int(PvTool::NumberArg(args[i + 1], 8, 4000)), int(PvTool::NumberArg(args[i + 2], 8, 4000)));
            i += 2;
        } else return 2;
    }
    if (perRow < 0) return 2;
    const ReadOnlyModel model(RunMode::TRunMode::Editor);
    TSizedHost host(tile);
    // SetTileHost returns the host it replaces; that host is put back only after the inner block
    // has destroyed the view.
    ITileHost *before = SetTileHost(&host);
    {
        TPrjView view(nullptr);
        FillStrip(view, count);
        view.Relayout(perRow, clientWidth);
        std::map<int, int> rows;
        // Tiles are grouped by their y coordinate, and the ordered map prints the row sizes from
        // top to bottom: tiles at y 0, 0 and 130 print "rows 2 1".
        for (int i = 0; i < view.TileCount(); ++i) ++rows[view.GetTileAt(i)->y()];
        out << "rows";
        for (const auto &[y, n] : rows) out << ' ' << n;
        // The height is the view's row count times its row height, not a value taken from the tile
        // positions.
        out << "\nheight " << view.Rows() * view.RowHeight() << '\n';
        view.Project().SetModified(false);
    }
    SetTileHost(before);
    return 0;
}
