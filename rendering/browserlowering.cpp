#include "rendering/browserlowering.h"

#include "dom/svgnames.h"
#include "rendering/textlowering.h"

#include <QDomDocument>
#include <QRectF>

void BrowserLowering::lower(QDomDocument &dom, const QRectF &box)
{
    QDomElement root = dom.documentElement();
    if (!root.isNull() && root.tagName() == SvgNames::SvgTag && !root.hasAttribute(SvgNames::ViewBoxAttribute)
        && !box.isEmpty()) {
        root.setAttribute(SvgNames::ViewBoxAttribute, QStringLiteral("0 0 %1 %2")
                                                          .arg(box.width(), 0, 'g', 17)
                                                          .arg(box.height(), 0, 'g', 17));
    }
    TextLowering::lower(dom);
}
