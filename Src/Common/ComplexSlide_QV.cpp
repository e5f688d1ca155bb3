/*
 * Makes a complex slide, kind 10, from a node. For menu, slide and other non-image nodes, a new
 * empty node on the project's list takes the source's signature and a copy of its values. Menu
 * slides first make their default objects and items, image nodes go through CreateFromImageNode,
 * and any other node fails the assertion.
 */
#include "Src/Common/ComplexSlide_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "platform/base/Exceptions.h"

#include <typeinfo>

std::unique_ptr<TFrameNodeData> MakeComplexSlide(TPrjData &project, TQVNodeData &node)
{
    const auto newFrame = [&project](TQVNodeData &from) {
        std::unique_ptr<TQVNodeData> made = TQVNodeData::CreateOfKind(10, &project.Properties(), &project, TQVNodeData::TNewNode::Empty);
        // Kind 10 is taken to be made as a TFrameNodeData; ownership moves from made to frame.
        std::unique_ptr<TFrameNodeData> frame(static_cast<TFrameNodeData *>(made.release()));
        frame->SetSignature(from.GetSignature());
        frame->CopyFrom(from);
        return frame;
    };
    // An exact type match, so a class derived from the menu node falls through to the later
    // checks.
    if (typeid(node) == typeid(TMenuNodeData)) {
        // The complex slide keeps the thumbnails and links the menu shows.
        auto &menu = static_cast<TMenuNodeData &>(node);
        menu.CreateDefaultObjects();
        menu.RebuildItems();
        return newFrame(menu);
    }
    if (dynamic_cast<TSlideNodeData *>(&node)) return newFrame(node);
    if (auto *image = dynamic_cast<TImageNodeData *>(&node))
        return TFrameNodeData::CreateFromImageNode(*image, &project.Properties(), &project);
    // The Transform command's check, where the assertion was always reported.
    PV_ASSERT(false, "Src\\Editor\\UI\\Actions_QV", 45);
    // Reached only if the assertion returns; the caller then gets an empty pointer.
    return nullptr;
}
