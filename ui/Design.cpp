/*
 * Turns the design table's UTF-8 texts into QStrings and builds the tab order by depth-first
 * recursion from the form: each parent's tab-ordered children are sorted by their tabOrder value,
 * and each is followed at once by its own descendants.
 */
#include "Design.h"

#include <algorithm>

namespace ui {

namespace {

void AppendInTabOrder(std::string_view parent, std::vector<const design::Control *> &order)
{
    std::vector<const design::Control *> children;
    for (const design::Control &control : design::kControls) {
        // Controls without a tabOrder value are left out, and so are all their descendants, since
        // the recursion only descends from included children.
        if (control.parent == parent && control.tabOrder)
            children.push_back(&control);
    }
    std::ranges::sort(
        children, {}, [](const design::Control *control) { return *control->tabOrder; });
    for (const design::Control *child : children) {
        order.push_back(child);
        AppendInTabOrder(child->name, order);
    }
}

} // namespace

QString FromDesign(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString GlyphResource(std::string_view glyph)
{
    return QStringLiteral(":/") + FromDesign(glyph).toLower() + QStringLiteral(".xpm");
}

std::vector<const design::Control *> InTabOrder()
{
    std::vector<const design::Control *> order;
    AppendInTabOrder(design::kFormName, order);
    return order;
}

} // namespace ui
