#ifndef TINYSVG_SVGRENDERER_H
#define TINYSVG_SVGRENDERER_H

#include <tinysvg/tinysvg_export.h>

#include <QObject>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

/*!
    The renderer through which an SvgItem draws full SVG 1.1 content.

    This build has no SVG 1.1 renderer: the class is a placeholder that
    reports itself as unsupported, has no size and draws nothing, so that
    hosts can be written against the interface today. isSupported() tells a
    host whether to offer SVG 1.1 content at all.

    A renderer is a plain QObject: whoever creates it owns it (through the
    QObject parent, when given). Items only observe it through a guarded
    pointer, except for the renderer that an SvgItem builds from text, which
    is the item's child.
*/
class TINYSVG_EXPORT SvgRenderer : public QObject
{
    Q_OBJECT
public:
    //! A renderer of \a svgText (not read by this placeholder), owned by \a parent when given.
    explicit SvgRenderer(const QString &svgText, QObject *parent = nullptr);
    ~SvgRenderer() override;

    //! Whether this build can render SVG 1.1 content: false.
    static bool isSupported();

    //! Whether the content was loaded and can be drawn: always false here.
    bool isValid() const;
    //! Why the content cannot be drawn: "SVG 1.1 rendering is unsupported".
    QString errorMessage() const;

    //! The content's natural size; the invalid size QSize() (-1 x -1) here.
    QSize defaultSize() const;

    //! Draws the content into \a bounds with \a painter; draws nothing here.
    void render(QPainter *painter, const QRectF &bounds);

    //! Hints used when drawing; none here, whatever was set.
    QPainter::RenderHints renderHints() const;
    //! Ignored by this placeholder.
    void setRenderHints(QPainter::RenderHints hints);

    //! Replaces the content; returns whether it was accepted. False here, and nothing changes.
    bool resetSvgContent(const QString &svgText);
    //! The current content as SVG text; a null string here.
    QString toSvgContent() const;

signals:
    //! The picture changed and items drawing it should redraw. Never emitted by this placeholder.
    void repaintNeeded();
};

#endif // TINYSVG_SVGRENDERER_H
