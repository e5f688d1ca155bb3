#!/usr/bin/env python3
"""Generates Src/Common/WipeTables_Prj.cpp from the wipe catalogue text.

Usage: make_wipe_tables.py CATALOGUE.md > Src/Common/WipeTables_Prj.cpp

The catalogue holds the definitions table (ids, kind, direction, duration,
reduction, parameters, restriction and names; a cell listing several values
gives one to each row in order) and the groups table (each group's entries in
words). No row is typed by hand: the order of definitions, groups and entries
is what projects store, and the names are what users see, odd spellings
included.
"""
import re
import sys

MEMBER_ORDER = [0, 13, 12, 1, 2, 3, 5, 4] + list(range(6, 12)) + list(range(14, 45))


def section(lines, start_pat):
    out, on = [], False
    for line in lines:
        if not on and re.match(start_pat, line):
            on = True
            continue
        if on and line.startswith("# "):
            break
        if on:
            out.append(line)
    return out


def table_after(lines, header_start):
    rows, on = [], False
    for line in lines:
        if line.startswith(header_start):
            on = True
            continue
        if on:
            if not line.startswith("|"):
                if rows:
                    break
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if set("".join(cells)) <= set("-: "):
                continue
            rows.append(cells)
    return rows


def per_row(cell, n, sep=" / "):
    values = [v.strip() for v in cell.split(sep)]
    if len(values) == 1:
        values *= n
    if len(values) != n:
        sys.exit("cell %r does not give %d values" % (cell, n))
    return values


def number(text):
    text = text.strip()
    return -1 if text in ("−", "-") else int(text)


def cstr(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def definitions(part):
    defs = []
    for cells in table_after(part, "| Ids | Kind |"):
        ids_cell, kind, direction, duration, reduction, params, restriction, names = cells
        if "–" in ids_cell:
            lo, hi = (int(x) for x in ids_cell.split("–"))
            ids = list(range(lo, hi + 1))
        else:
            ids = [int(x) for x in ids_cell.split(",")]
        n = len(ids)
        named = re.findall(r'"((?:[^"]|"(?! \(note|;|$))*)"(?: \(note "([^"]*)"\))?', names)
        if len(named) != n:
            sys.exit("ids %s: %d names for %d rows" % (ids_cell, len(named), n))
        for i, wid in enumerate(ids):
            p = [number(x) for x in per_row(params, n)[i].split(",")]
            defs.append({
                "id": wid, "kind": int(kind), "direction": per_row(direction, n)[i],
                "duration": int(per_row(duration, n)[i]), "reduction": int(per_row(reduction, n)[i]),
                "p": p, "restriction": int(per_row(restriction, n)[i]),
                "name": named[i][0], "note": named[i][1],
            })
    return defs


def expand_ids(lo, hi, def_ids):
    return [d for d in def_ids if lo <= d <= hi]


def group_entries(text, def_ids):
    """Entries of one group: (kind, subgroup, value) in entry order."""
    text = re.sub(r"\([^)]*\)", "", text).strip()
    entries = []
    mode = "fixed"
    for token in [t.strip() for t in text.split(",")]:
        if not token:
            continue
        if token.startswith("then "):
            mode = "fixed"
            token = token[5:].strip()
            if token == "every definition in table order":
                continue  # group 0: made from the definitions, not stored
        if token == "random":
            entries.append(("weRandom", 14, 0))
            continue
        if token == "next":
            entries.append(("weNext", 14, 0))
            continue
        m = re.fullmatch(r"random in each group from (\d+) to (\d+) except (\d+)", token)
        if m:
            for g in range(int(m.group(1)), int(m.group(2)) + 1):
                if g != int(m.group(3)):
                    entries.append(("weSubGroup", g, 0))
            mode = "sub"
            continue
        if token.startswith("random in "):
            mode = "sub"
            token = token[len("random in "):]
        m = re.fullmatch(r"(\d+) to (\d+)", token)
        if m:
            lo, hi = int(m.group(1)), int(m.group(2))
            if mode == "sub":
                entries += [("weSubGroup", g, 0) for g in range(lo, hi + 1)]
            else:
                entries += [("weFixed", 14, d) for d in expand_ids(lo, hi, def_ids)]
            continue
        if not re.fullmatch(r"\d+", token):
            sys.exit("cannot read entry %r" % token)
        if mode == "sub":
            entries.append(("weSubGroup", int(token), 0))
        else:
            if int(token) not in def_ids:
                sys.exit("no definition %s" % token)
            entries.append(("weFixed", 14, int(token)))
    return entries


def main():
    lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
    part = section(lines, r"^# .*Wipe catalogue$")
    defs = definitions(part)
    def_ids = [d["id"] for d in defs]
    groups = {}
    for group, name, entries in table_after(part, "| Group | Name | Entries |"):
        groups[int(group)] = (name.strip('"'), group_entries(entries, def_ids))
    m = re.search(r"the (\d+) wipe definitions, and .* over the (\d+) groups and their (\d+) member entries",
                  "\n".join(part))
    want_defs, want_groups, want_rows = (int(x) for x in m.groups())
    rows = [(g, e) for g in MEMBER_ORDER for e in groups[g][1]]
    if (len(defs), len(groups), len(rows)) != (want_defs, want_groups, want_rows):
        sys.exit("counts %d/%d/%d, catalogue says %d/%d/%d" % (len(defs), len(groups), len(rows), want_defs,
                                                               want_groups, want_rows))
    out = sys.stdout
    out.write("// Generated by tools/wipes/make_wipe_tables.py; do not edit by hand.\n")
    out.write('#include "Src/Common/WipeGroups_Prj.h"\n#include "Src/Common/WipesDefs_Prj.h"\n\n')
    out.write("namespace WipeTables {\n\n")
    out.write("const TWipeDefRow Defs[] = {\n")
    for d in defs:
        out.write("    {%d, %d, %s, %d, %d, {%s}, %d, %s, %s},\n" % (
            d["id"], d["kind"], d["direction"], d["duration"], d["reduction"],
            ", ".join(str(x) for x in d["p"]), d["restriction"], cstr(d["name"]), cstr(d["note"])))
    out.write("};\nconst int DefCount = %d;\n\n" % len(defs))
    out.write("const char *const GroupNames[] = {\n")
    for g in range(len(groups)):
        out.write("    %s,\n" % cstr(groups[g][0]))
    out.write("};\nconst int GroupCount = %d;\n\n" % len(groups))
    out.write("const TWipeGroupEntry Members[] = {\n")
    for g, (kind, sub, value) in rows:
        out.write("    {%d, %s, %d, %d},\n" % (g, kind, sub, value))
    out.write("};\nconst int MemberCount = %d;\n\n" % len(rows))
    out.write("} // namespace WipeTables\n")


main()
