/*
 * Delegates frames to the document's browser composer: targets found once in a DOM copy are reused
 * for each later time.
 */
#include "model/browserframes.h"

#include "document/svgdocument.h"

bool BrowserFrames::prepare(const SvgDocument &document, QDomDocument &dom)
{
    m_targets = targetsIn(document, dom);
    // True because preparing already altered the copy, so DocumentFrames::text() serialises it
    // instead of returning the source.
    return true;
}

bool BrowserFrames::compose(const SvgDocument &document, QDomDocument &dom, int t)
{
    Q_UNUSED(dom)
    write(document, m_targets, t);
    return true;
}

QVector<QPair<QString, QString>> BrowserFrames::animatedAttributes(const SvgDocument &document)
{
    return document.browserComposer()->animatedAttributes();
}

BrowserComposer::Targets BrowserFrames::targetsIn(const SvgDocument &document, QDomDocument &dom)
{
    return document.browserComposer()->prepare(dom);
}

void BrowserFrames::write(const SvgDocument &document, const BrowserComposer::Targets &targets, int t)
{
    document.browserComposer()->compose(targets, t);
}
