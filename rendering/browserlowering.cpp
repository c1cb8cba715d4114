/*
 * Adapts a frame's SVG text for Qt's renderer by adding a missing root viewBox and then lowering
 * its text. lowered() first searches the raw bytes, so that frames needing neither step avoid
 * being parsed and written again.
 */
#include "rendering/browserlowering.h"

#include "document/svgdocument.h"
#include "dom/domwriter.h"
#include "dom/svgnames.h"
#include "rendering/textlowering.h"

#include <QDomDocument>
#include <QRectF>

void BrowserLowering::lower(QDomDocument &dom, const QRectF &box)
{
    QDomElement root = dom.documentElement();
    if (!root.isNull() && root.tagName() == SvgNames::SvgTag && root.attribute(SvgNames::ViewBoxAttribute).trimmed().isEmpty()
        && !box.isEmpty()) {
        // Seventeen significant digits carry a double without loss; a 300 x 150 box gives "0 0 300
        // 150".
        root.setAttribute(SvgNames::ViewBoxAttribute, QStringLiteral("0 0 %1 %2")
                                                          .arg(box.width(), 0, 'g', 17)
                                                          .arg(box.height(), 0, 'g', 17));
    }
    TextLowering::lower(dom);
}

QByteArray BrowserLowering::lowered(const QByteArray &frame, const QRectF &box)
{
    // Most frames hold no text, and those of a document with a box have a viewBox.
    if (!frame.contains("<text") && (box.isEmpty() || frame.contains("viewBox")))
        return frame;
    QDomDocument dom;
    // A frame that does not parse is returned unchanged.
    if (!dom.setContent(frame, false))
        return frame;
    lower(dom, box);
    return DomWriter::toString(dom, SvgDocument::savedIndent(dom), DomWriter::AttributeOrder()).toUtf8();
}
