#include "model/documentframes.h"

#include "document/svgdocument.h"

DocumentFrames::~DocumentFrames() = default;

QByteArray DocumentFrames::text(const SvgDocument &document, int t)
{
    const QByteArray &source = document.source();
    if (m_revision == 0 || m_revision != document.revision()) {
        m_dom = document.domCopy();
        m_revision = document.revision();
        m_order = document.sourceAttributeOrder();
        m_changed = prepare(document, m_dom);
    }
    // Every frame rewrites every animated value, so the copy may keep the
    // values of the frame before; once written, it no longer reads as the source.
    m_changed = compose(document, m_dom, t) || m_changed;
    QByteArray frame = m_changed
        ? DomWriter::toString(m_dom, SvgDocument::savedIndent(m_dom), m_order).toUtf8()
        : source;
    if (!document.adjustablePoints().isEmpty())
        document.substituteAdjustablePoints(frame);
    return frame;
}
