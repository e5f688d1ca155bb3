#pragma once
// The counts of a project, node or clipboard file against its sections. The
// readers walk the slide sections "Nodes0" .. as far as "[Nodes] Count" names
// and each slide's object sections "NodesI Object0" .. as far as its
// "ObjectCount" names; a section beyond a count would be left unread and be
// gone at the next save. So a file whose sections go beyond its counts is
// refused, in the words of the reason this gives, before anything is read.
#include <QString>

class TFastMemIniFile;

namespace CountedSections {
// Why the file holds a slide or object section beyond its counts, or an
// empty text. nodes: the number of slides the file names (one for a node
// file, which holds one slide and names no count: nodeFile). Only the names a
// count could make are looked at ("Nodes" and a number without leading
// zeros, then " Object" and one): a section of another name is read by no
// count. A slide of a kind that is unknown or holds no objects is named for
// any object section it has, except an unknown one, which its own check
// names. Reasons: "it names 2 slides but holds the section [Nodes4]", "it
// names no slides but holds the section [Nodes0]", "it holds the section
// [Nodes1], but a node file holds one slide", "slide 3 names 2 objects but
// holds the section [Nodes2 Object3]" ("its slide" in a node file), "slide 1
// holds the section [Nodes0 Object0], but a slide of its kind holds no
// objects".
QString Uncounted(TFastMemIniFile &ini, int nodes, bool nodeFile);
}
